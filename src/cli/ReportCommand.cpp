/*
 * Implements the report command, which renders one of three printed reports of the connection log
 * into a PDF file. A chart report builds chart data for a period and renders it with its status
 * panel texts. Details and list reports find a branch of the statistics tree by key and turn it
 * into report lines. Both paths end in WritePdf with a rendering callback.
 */
#include "ReportCommand.h"

#include "CliCommands.h"
#include "DateArguments.h"

#include "monitor/DataStores.h"
#include "common/VestrelError.h"
#include "log/DataUnits.h"
#include "log/StatsTree.h"
#include "log/report/ReportRenderer.h"

#include <QMap>

namespace vestrel::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

int report(CommandContext& ctx)
{
    const CommandContext& parser = ctx;
    // Each flag counts as 0 or 1, so the sum is exactly 1 only when a single report kind is
    // chosen.
    const int kinds = int(parser.IsSet(u"details"_s)) + int(parser.IsSet(u"list"_s)) + int(parser.IsSet(u"chart"_s));
    if (kinds != 1)
        throw UsageError{u"Uno solo tra --details, --list e --chart"_s};
    const QString file = parser.Value(u"pdf"_s);

    const TDataUnits& log = ctx.Stores().Bound<TDataUnits>();

    if (parser.IsSet(u"chart"_s)) {
        const QMap<QString, ChartValue> values = {{u"lire"_s, ChartValue::Lire},
                                                  {u"euro"_s, ChartValue::Euro},
                                                  {u"time"_s, ChartValue::Time},
                                                  {u"pulses"_s, ChartValue::Pulses}};
        const QMap<QString, ChartGrouping> groupings = {{u"types"_s, ChartGrouping::Types},
                                                        {u"connections"_s, ChartGrouping::Connections},
                                                        {u"days"_s, ChartGrouping::Days},
                                                        {u"months"_s, ChartGrouping::Months},
                                                        {u"years"_s, ChartGrouping::Years}};
        const QString value = parser.Value(u"value"_s), by = parser.Value(u"by"_s);
        // Unknown names and missing bounds give one usage error; all four options are needed
        // together.
        if (!values.contains(value) || !groupings.contains(by) || !parser.IsSet(u"from"_s) || !parser.IsSet(u"to"_s))
            throw UsageError{u"Il grafico vuole --value, --by, --from e --to"_s};
        const TDateTime from = ParseDateBound(parser.Value(u"from"_s), false);
        // Both ends are parsed as lower bounds: --to 2003-05-10 gives 10 May at 0:00, not the end
        // of that day.
        const TDateTime to = ParseDateBound(parser.Value(u"to"_s), false);
        const ChartData chart = BuildChartData(log, values.value(value), groupings.value(by), from, to);
        // The callback renders onto the device that WritePdf provides; the legend appears only
        // with --legend.
        WritePdf(file, chart.Title, [&](QPagedPaintDevice& device) {
            RenderChartReport(device, chart, parser.IsSet(u"legend"_s), StatusPanelTexts(chart.Totals));
        });
        return 0;
    }

    const StatsTree tree = StatsTree::Build(log);
    // Without --node, the details report covers the whole tree under the key all; the list report
    // rejects that case below.
    const QString key = parser.IsSet(u"node"_s) ? parser.Value(u"node"_s) : u"all"_s;
    if (parser.IsSet(u"list"_s) && !parser.IsSet(u"node"_s))
        throw UsageError{u"L'elenco vuole --node"_s};
    // A negative index means the key names no branch.
    const int node = tree.FindKey(key);
    if (node < 0)
        throw VestrelError(u"Nessuna connessione per il ramo "_s + key
                           + u" (all, AAAA, AAAA-MM o AAAA-MM-GG)"_s);
    const TElementoData& data = tree.Node(node).Data;
    std::vector<ReportLine> lines;
    if (parser.IsSet(u"details"_s)) {
        lines = DetailsReportLines(tree, node);
    } else {
        TDataUnitsItems records;
        // The list takes the log records within the node's range and labels them with the node's
        // caption.
        log.SelectRange(records, data.RangeTo, data.RangeFrom);
        lines = ListReportLines(records, data.Caption);
    }
    // Details and list share one PDF title.
    WritePdf(file, u"Dettagli delle connessioni"_s, [&](QPagedPaintDevice& device) { RenderLinesReport(device, lines); });
    return 0;
}

} // namespace

void RegisterReportCommand()
{
    RegisterCommand(
        CommandSpec(u"report"_s, u"i resoconti stampati del registro (dettagli, elenco, grafico) in un PDF"_s)
            .Option({u"pdf"_s, u"il file PDF da scrivere"_s, u"FILE"_s}, true)
            .Option({u"details"_s, u"i dettagli di un ramo dell'albero"_s})
            .Option({u"list"_s, u"l'elenco delle connessioni di un ramo"_s})
            .Option({u"chart"_s, u"il grafico di un periodo"_s})
            .Option({u"node"_s, u"il ramo: all, AAAA, AAAA-MM o AAAA-MM-GG"_s, u"RAMO"_s})
            .Option({u"value"_s, u"il valore del grafico: lire, euro, time o pulses"_s, u"VALORE"_s})
            .Option({u"by"_s, u"il raggruppamento del grafico: types, connections, days, months o years"_s, u"GRUPPO"_s})
            .Option({u"from"_s, u"l'inizio del grafico"_s, u"AAAA-MM-GG"_s})
            .Option({u"to"_s, u"la fine del grafico"_s, u"AAAA-MM-GG"_s})
            .Option({u"legend"_s, u"la legenda del grafico"_s})
            .Reads()
            .Runs(report));
}

} // namespace vestrel::cli
