/*
 * Implements the reprice command: it reads optional --from and --to day bounds, runs a RepriceJob
 * over the bound taxations and data units, and prints one line or one JSON object per tariff
 * result. A result that carries an error goes to the error stream and is left out of both outputs.
 * Such errors never change the exit code, which is always 0.
 */
#include "RepriceCommand.h"

#include "CliCommands.h"
#include "DateArguments.h"

#include "common/Formats.h"
#include "monitor/DataStores.h"
#include "log/DataUnits.h"
#include "log/Reprice.h"
#include "tariff/Taxations.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vestrel::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

int reprice(CommandContext& ctx)
{
    const CommandContext& parser = ctx;
    CliIO& io = ctx.io;
    std::optional<TDateTime> from, to;
    if (parser.IsSet(u"from"_s))
        from = ParseDateBound(parser.Value(u"from"_s), false);
    if (parser.IsSet(u"to"_s))
        to = ParseDateBound(parser.Value(u"to"_s), true);

    RepriceJob job(ctx.Stores().Bound<TTaxations>(), ctx.Stores().Bound<TDataUnits>(), from, to);
    job.RunAll();

    QJsonArray array;
    for (const RepriceTotal& t : job.Results()) {
        if (!t.Error.isEmpty()) {
            io.err << t.Tariff << ": " << ForTerminal(t.Error) << '\n';
            continue;
        }
        // With --json the objects are only gathered here and printed once after the loop as one
        // indented array, so an empty result still prints an empty array.
        if (parser.IsSet(u"json"_s)) {
            array.append(QJsonObject{{u"tariff"_s, t.Tariff},
                                     {u"lire"_s, t.Lire},
                                     {u"euro"_s, LireToEuro(t.Lire)},
                                     {u"pulses"_s, t.Pulses}});
        } else {
            // The fixed widths of 14, 12 and 9 characters line up the lire, euro and pulse
            // columns. The tariff name comes last because its width varies.
            io.out << FormatLire(t.Lire).rightJustified(14) << " £ire" << FormatEuro(LireToEuro(t.Lire)).rightJustified(12)
                   << " €uro" << QString::number(t.Pulses).rightJustified(9) << " scatti  " << t.Tariff << '\n';
        }
    }
    if (parser.IsSet(u"json"_s))
        io.out << QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
    return 0;
}

} // namespace

void RegisterRepriceCommand()
{
    RegisterCommand(CommandSpec(u"reprice"_s, u"il costo del periodo con ogni tariffa, dalla più conveniente"_s)
                        .Option({u"from"_s, u"dal giorno"_s, u"AAAA-MM-GG"_s})
                        .Option({u"to"_s, u"fino al giorno"_s, u"AAAA-MM-GG"_s})
                        .Option({u"json"_s, u"un oggetto JSON per tariffa: tariff, lire, euro, pulses"_s})
                        .Reads()
                        .Runs(reprice));
}

} // namespace vestrel::cli
