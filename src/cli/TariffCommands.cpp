/*
 * Registers the tariffs, price, compare and day commands over the bound taxations and agenda.
 * price and compare share parseInterval, which reads --from and --to as moments and finds --tax by
 * name, raising an error when no tariff matches. compare then asks the taxations for the tariffs
 * that would have cost less than that tariff's cost. day reports the holiday, Saturday, feast, day
 * index and saints of one date. price, compare and day each print plain lines, or one JSON object
 * through PrintJson under --json.
 */
#include "TariffCommands.h"

#include "CliCommands.h"
#include "CliFormats.h"
#include "DateArguments.h"

#include "common/Dates.h"
#include "common/Formats.h"
#include "common/VestrelError.h"
#include "monitor/DataStores.h"
#include "tariff/Agenda.h"
#include "tariff/CostEngine.h"
#include "tariff/Taxations.h"

#include <QJsonArray>
#include <QJsonObject>

namespace vestrel::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString JsonOption = u"json"_s;

// One tariff plus the start and end moments of a connection, as parsed from the options.
struct Interval {
    TTaxItem* tax = nullptr;
    TDateTime from = 0;
    TDateTime to = 0;
};

// --tax NAME --from MOMENT --to MOMENT.
Interval parseInterval(CommandContext& ctx)
{
    Interval interval;
    // Both moments are parsed before the tariff is looked up, so a bad date fails first.
    interval.from = ParseMoment(ctx.Value(u"from"_s));
    interval.to = ParseMoment(ctx.Value(u"to"_s));
    const QString tax = ctx.Value(u"tax"_s);
    interval.tax = ctx.Stores().Bound<TTaxations>().FindTax(tax);
    if (!interval.tax)
        throw VestrelError(u"Tariffa sconosciuta: "_s + tax);
    return interval;
}

QString yesNo(bool value)
{
    return value ? u"sì"_s : u"no"_s;
}

int tariffs(CommandContext& ctx)
{
    const TTaxItems& taxs = ctx.Stores().Bound<TTaxations>().Taxs();
    for (int i = 0; i < taxs.Count(); ++i)
        ctx.out() << taxs[i]->DisplayName() << '\n';
    return 0;
}

int price(CommandContext& ctx)
{
    const Interval interval = parseInterval(ctx);
    const TTaxCost cost = interval.tax->IntervalCost(interval.from, interval.to);
    if (ctx.IsSet(JsonOption)) {
        // Scatti is cast to qint64 so that it becomes a JSON number.
        PrintJson(ctx, {{u"lire"_s, cost.Lire}, {u"euro"_s, LireToEuro(cost.Lire)}, {u"pulses"_s, qint64(cost.Scatti)}});
        return 0;
    }
    // The duration is to minus from, and FormatCount's output is trimmed of its padding.
    ctx.out() << "Tariffa: " << interval.tax->DisplayName() << '\n'
              << "Dal " << MomentText(interval.from) << " al " << MomentText(interval.to) << ": "
              << FormatDuration(interval.to - interval.from) << '\n'
              << "Scatti: " << FormatCount(cost.Scatti).trimmed() << '\n'
              << "Costo: " << MoneyText(cost.Lire) << '\n';
    return 0;
}

int compare(CommandContext& ctx)
{
    const Interval interval = parseInterval(ctx);
    const TTaxCost cost = interval.tax->IntervalCost(interval.from, interval.to);
    const std::vector<TaxSaving> savings =
        ctx.Stores().Taxations().CompareSavings({interval.from, interval.to, cost.Lire});
    if (ctx.IsSet(JsonOption)) {
        QJsonArray cheaper;
        for (const TaxSaving& s : savings)
            cheaper.append(QJsonObject{{u"tariff"_s, s.Tariff}, {u"saving"_s, s.Lire}});
        PrintJson(ctx, {{u"tariff_cost"_s, cost.Lire}, {u"cheaper"_s, cheaper}});
        return 0;
    }
    ctx.out() << "Costo con " << interval.tax->DisplayName() << ": " << MoneyText(cost.Lire) << '\n';
    if (savings.empty())
        ctx.out() << interval.tax->DisplayName() << " è la più conveniente\n";
    for (const TaxSaving& s : savings)
        ctx.out() << "risparmiavi " << FormatLire(double(s.Lire)).trimmed() << " £irette con " << s.Tariff << '\n';
    return 0;
}

int day(CommandContext& ctx)
{
    const TDateTime date = ParseDay(ctx.Argument(0));
    TAgenda& agenda = ctx.Stores().Bound<TAgenda>();
    // festivo comes from IsFestivo with the agenda, festa from the agenda alone, and sabato from
    // the date alone.
    const bool festivo = IsFestivo(date, agenda), sabato = IsSabato(date), festa = agenda.IsFesta(date);
    const int index = TAgenda::DayIndex(date);
    const QString santi = agenda.SantoDelGiorno(date);
    if (ctx.IsSet(JsonOption)) {
        PrintJson(ctx, {{u"festivo"_s, festivo},
                        {u"sabato"_s, sabato},
                        {u"festa"_s, festa},
                        {u"day_index"_s, index},
                        {u"santi"_s, santi}});
        return 0;
    }
    ctx.out() << "Festivo: " << yesNo(festivo) << '\n'
              << "Sabato: " << yesNo(sabato) << '\n'
              << "Festa: " << yesNo(festa) << '\n'
              << "Giorno dell'anno: " << index << '\n'
              << "Santi: " << santi << '\n';
    return 0;
}

// --tax, --from and --to, all required, and --json.
CommandSpec withInterval(CommandSpec spec)
{
    // All three options are required, so parseInterval can read them without IsSet checks.
    return spec.Option({u"tax"_s, u"la tariffa, come il programma la mostra"_s, u"\"GESTORE - NOME\""_s}, true)
        .Option({u"from"_s, u"l'inizio della connessione"_s, u"\"AAAA-MM-GG hh:mm:ss\""_s}, true)
        .Option({u"to"_s, u"la fine della connessione"_s, u"\"AAAA-MM-GG hh:mm:ss\""_s}, true);
}

QCommandLineOption jsonOption()
{
    return {JsonOption, u"il risultato in JSON, su una riga"_s};
}

} // namespace

void RegisterTariffCommands()
{
    // tariffs takes no --json; it prints one display name per line.
    RegisterCommand(CommandSpec(u"tariffs"_s, u"elenca le tariffe"_s).Reads().Runs(tariffs));
    RegisterCommand(withInterval(CommandSpec(u"price"_s, u"il costo di una connessione con una tariffa"_s))
                        .Option(jsonOption())
                        .Reads()
                        .Runs(price));
    RegisterCommand(
        withInterval(CommandSpec(u"compare"_s, u"le tariffe che sarebbero costate meno per una connessione"_s))
            .Option(jsonOption())
            .Reads()
            .Runs(compare));
    RegisterCommand(CommandSpec(u"day"_s, u"festività, sabato e santi di un giorno"_s)
                        .Arg(u"AAAA-MM-GG"_s, u"il giorno"_s)
                        .Option(jsonOption())
                        .Reads()
                        .Runs(day));
}

} // namespace vestrel::cli
