#include "ReportCommand.h"

#include "CliCommands.h"
#include "ConsoleServices.h"
#include "DateArguments.h"

#include "common/ProcessValues.h"
#include "common/VestrelError.h"
#include "log/DataUnits.h"
#include "log/StatsTree.h"
#include "log/report/ReportRenderer.h"

#include <QCommandLineParser>
#include <QMap>

namespace vestrel::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

int report(const QStringList& args, CliIO& io)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({{u"pdf"_s, {}, u"pdf"_s},
                       {u"details"_s, {}},
                       {u"list"_s, {}},
                       {u"chart"_s, {}},
                       {u"node"_s, {}, u"node"_s},
                       {u"value"_s, {}, u"value"_s},
                       {u"by"_s, {}, u"by"_s},
                       {u"from"_s, {}, u"from"_s},
                       {u"to"_s, {}, u"to"_s},
                       {u"legend"_s, {}}});
    if (!parser.parse(QStringList{u"report"_s} + args) || !parser.positionalArguments().isEmpty()
        || !parser.isSet(u"pdf"_s))
        return 2;
    const int kinds = int(parser.isSet(u"details"_s)) + int(parser.isSet(u"list"_s)) + int(parser.isSet(u"chart"_s));
    if (kinds != 1)
        return 2;
    const QString file = parser.value(u"pdf"_s);

    ConsoleDialogs dialogs(io);
    TDataUnits log;
    log.SetFileName(DataDirectory() + u"Connections.dat"_s);

    if (parser.isSet(u"chart"_s)) {
        const QMap<QString, ChartValue> values = {{u"lire"_s, ChartValue::Lire},
                                                  {u"euro"_s, ChartValue::Euro},
                                                  {u"time"_s, ChartValue::Time},
                                                  {u"pulses"_s, ChartValue::Pulses}};
        const QMap<QString, ChartGrouping> groupings = {{u"types"_s, ChartGrouping::Types},
                                                        {u"connections"_s, ChartGrouping::Connections},
                                                        {u"days"_s, ChartGrouping::Days},
                                                        {u"months"_s, ChartGrouping::Months},
                                                        {u"years"_s, ChartGrouping::Years}};
        const QString value = parser.value(u"value"_s), by = parser.value(u"by"_s);
        if (!values.contains(value) || !groupings.contains(by) || !parser.isSet(u"from"_s) || !parser.isSet(u"to"_s))
            return 2;
        const TDateTime from = ParseDateBound(parser.value(u"from"_s), false);
        const TDateTime to = ParseDateBound(parser.value(u"to"_s), false);
        const ChartData chart = BuildChartData(log, values.value(value), groupings.value(by), from, to);
        WritePdf(file, chart.Title, [&](QPagedPaintDevice& device) {
            RenderChartReport(device, chart, parser.isSet(u"legend"_s), StatusPanelTexts(chart.Totals));
        });
        return 0;
    }

    const StatsTree tree = StatsTree::Build(log);
    const QString key = parser.isSet(u"node"_s) ? parser.value(u"node"_s) : u"all"_s;
    if (parser.isSet(u"list"_s) && !parser.isSet(u"node"_s))
        return 2;
    const int node = tree.FindKey(key);
    if (node < 0)
        throw VestrelError(u"Nessuna connessione per il ramo "_s + key
                           + u" (all, AAAA, AAAA-MM o AAAA-MM-GG)"_s);
    const TElementoData& data = tree.Node(node).Data;
    std::vector<ReportLine> lines;
    if (parser.isSet(u"details"_s)) {
        lines = DetailsReportLines(tree, node);
    } else {
        TDataUnitsItems records;
        log.SelectRange(records, data.RangeTo, data.RangeFrom);
        lines = ListReportLines(records, data.Caption);
    }
    WritePdf(file, u"Dettagli delle connessioni"_s, [&](QPagedPaintDevice& device) { RenderLinesReport(device, lines); });
    return 0;
}

} // namespace

void RegisterReportCommand()
{
    RegisterCommand(u"report"_s,
                    u"report --pdf FILE (--details [--node all|AAAA|AAAA-MM|AAAA-MM-GG] | "
                    "--list --node AAAA|AAAA-MM|AAAA-MM-GG | "
                    "--chart --value lire|euro|time|pulses --by types|connections|days|months|years "
                    "--from AAAA-MM-GG --to AAAA-MM-GG [--legend])"_s,
                    report);
}

} // namespace vestrel::cli
