/*
 * Registers the log commands (export, import, stats, add) and implements export, import and the
 * text form of stats. Each command gets the connection log bound through the command's stores.
 * Export and import return 0 on success and 1 otherwise. Stats picks a summing query by its --by
 * name, turns --from and --to into a range and prints one tab-separated line per group; the JSON
 * form and log add are handed to LogRecordCommands.
 */
#include "LogCommands.h"

#include "CliCommands.h"
#include "CliFormats.h"
#include "DateArguments.h"
#include "LogRecordCommands.h"

#include "common/DateFormat.h"
#include "common/Formats.h"
#include "common/Dates.h"
#include "common/Dialogs.h"
#include "common/ProcessValues.h"
#include "common/VestrelError.h"
#include "log/DataUnits.h"
#include "monitor/DataStores.h"

#include <QDate>
#include <QMap>
#include <QRegularExpression>

#include <limits>

namespace vestrel::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

int exportLog(CommandContext& ctx)
{
    return ctx.Stores().Bound<TDataUnits>().ExportText(ctx.Argument(0)) ? 0 : 1;
}

int importLog(CommandContext& ctx)
{
    // Every rejected line is named on the terminal.
    return ctx.Stores().Bound<TDataUnits>().ImportText(ctx.Argument(0), std::numeric_limits<int>::max()) ? 0 : 1;
}

int stats(CommandContext& ctx)
{
    using Query = void (TDataUnits::*)(TDataUnitsItems&, TDateTime, TDateTime) const;
    // Member-function pointers keyed by the --by value; all share the const signature named Query.
    const QMap<QString, Query> queries = {
        {u"day"_s, &TDataUnits::SumByDay},
        {u"month"_s, &TDataUnits::SumByMonth},
        {u"year"_s, &TDataUnits::SumByYear},
        {u"connection"_s, &TDataUnits::SumByConnection},
    };
    // The JSON form is handed over before --by is checked here, because StatsJsonCommand checks it
    // itself.
    if (ctx.IsSet(u"json"_s))
        return StatsJsonCommand(ctx);
    const QString by = ctx.Value(u"by"_s), from = ctx.Value(u"from"_s), to = ctx.Value(u"to"_s);
    if (!queries.contains(by))
        throw UsageError{u"Raggruppamento sconosciuto: "_s + by + u" (day, month, year o connection)"_s};

    // A lower bound of 0 means every record; any bound given makes it a range.
    TDateTime lower = 0, upper = 0;
    if (!from.isEmpty() || !to.isEmpty()) {
        // A missing side becomes an open bound: 1 January of year 1, or the end of 31 December
        // 9999.
        lower = from.isEmpty() ? EncodeDate(1, 1, 1) : ParseDateBound(from, false);
        upper = to.isEmpty() ? EncodeDate(9999, 12, 31) + EndOfDay : ParseDateBound(to, true);
        // Example: --from 1899-12-30 encodes to 0, the same value as the every-record marker.
        if (lower == 0)
            lower = -OneMillisecond / 2; // 30/12/1899 0:00 as a bound, not as "every record"
    }

    const TDataUnits& log = ctx.Stores().Bound<TDataUnits>();
    TDataUnitsItems groups;
    (log.*queries.value(by))(groups, upper, lower);
    // Each row is named by its period, or by its connection.
    const QString period = by == u"day"_s ? u"yyyy-mm-dd"_s : by == u"month"_s ? u"yyyy-mm"_s : u"yyyy"_s;
    // Connection rows are named by the group's N() text, or by a placeholder when that is empty;
    // other rows by I() formatted with the period layout.
    for (int i = 0; i < groups.Count(); ++i) {
        const TDataUnitsItem& g = *groups[i];
        const QString name = by == u"connection"_s ? (g.N().isEmpty() ? u"(senza nome)"_s : g.N())
                                                   : FormatDateTime(period, g.I());
        // The count is trimmed of surrounding blanks so the tab-separated fields stay tight; the
        // cost shows Lire and Euro.
        ctx.out() << name << "\tdurata: " << FormatDuration(g.Duration()) << "\tscatti: " << FormatCount(g.S()).trimmed()
                  << "\tcosto: " << MoneyText(g.L()) << '\n';
    }
    return 0;
}

} // namespace

void RegisterLogCommands()
{
    // Stores are registered first, then each command with its arguments, its read or write access
    // and its function.
    RegisterLogStores();
    RegisterCommand(CommandSpec(u"log export"_s, u"esporta il registro delle connessioni in un file di testo"_s)
                        .Arg(u"FILE"_s, u"il file di testo da scrivere"_s)
                        .Reads()
                        .Runs(exportLog));
    RegisterCommand(
        CommandSpec(u"log import"_s, u"aggiunge al registro le connessioni di un file di testo esportato"_s)
            .Arg(u"FILE"_s, u"il file di testo da leggere"_s)
            .Writes()
            .Runs(importLog));
    RegisterCommand(CommandSpec(u"log stats"_s, u"i totali del registro per giorno, mese, anno o connessione"_s)
                        .Option({u"by"_s, u"il raggruppamento: day, month, year o connection"_s, u"GRUPPO"_s}, true)
                        .Option({u"from"_s, u"dal giorno o dal momento"_s, u"\"AAAA-MM-GG[ hh:mm:ss]\""_s})
                        .Option({u"to"_s, u"fino al giorno o al momento"_s, u"\"AAAA-MM-GG[ hh:mm:ss]\""_s})
                        .Option({u"json"_s, u"un oggetto JSON per gruppo: period, count, pulses, lire, euro, seconds"_s})
                        .Reads()
                        .Runs(stats));
    RegisterCommand(CommandSpec(u"log add"_s, u"aggiunge al registro una connessione scritta a mano"_s)
                        .Option({u"from"_s, u"l'inizio"_s, u"\"AAAA-MM-GG hh:mm:ss\""_s}, true)
                        .Option({u"to"_s, u"la fine"_s, u"\"AAAA-MM-GG hh:mm:ss\""_s}, true)
                        .Option({u"tax"_s, u"la tariffa che ne calcola scatti e costo"_s, u"\"GESTORE - NOME\""_s})
                        .Option({u"lire"_s, u"il costo in Lire (senza --tax)"_s, u"LIRE"_s})
                        .Option({u"pulses"_s, u"gli scatti (senza --tax)"_s, u"SCATTI"_s})
                        .Option({u"name"_s, u"il nome della connessione"_s, u"NOME"_s})
                        .Writes()
                        .Runs(AddRecordCommand));
}

} // namespace vestrel::cli
