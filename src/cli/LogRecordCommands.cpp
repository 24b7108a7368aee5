/*
 * Implements the JSON form of log stats and the log add command. StatsJsonCommand turns the
 * grouping and the optional bounds into totals from GroupTotals and prints them as one indented
 * JSON array. AddRecordCommand builds a RecordFields from the options and prices it with a tariff
 * when --tax is given. It then hands the fields to AddRecord, which checks and stores them.
 */
#include "LogRecordCommands.h"

#include "CliFormats.h"
#include "DateArguments.h"

#include "common/DateFormat.h"
#include "common/Formats.h"
#include "monitor/DataStores.h"
#include "common/VestrelError.h"
#include "log/DataUnits.h"
#include "log/GroupTotals.h"
#include "log/ManualRecord.h"
#include "tariff/Taxations.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vestrel::cli {

using namespace Qt::Literals::StringLiterals;

int StatsJsonCommand(CommandContext& ctx)
{
    const QMap<QString, GroupBy> kinds = {{u"day"_s, GroupBy::Day},
                                          {u"month"_s, GroupBy::Month},
                                          {u"year"_s, GroupBy::Year},
                                          {u"connection"_s, GroupBy::Connection}};
    const QString by = ctx.Value(u"by"_s);
    if (!kinds.contains(by))
        throw UsageError{u"Raggruppamento sconosciuto: "_s + by + u" (day, month, year o connection)"_s};

    // A lower bound of 0 means every record; any bound given makes it a range.
    TDateTime lower = 0, upper = 0;
    // A bound counts as given when its option is set, so an empty --from still goes to
    // ParseDateBound and is rejected there.
    if (ctx.IsSet(u"from"_s) || ctx.IsSet(u"to"_s)) {
        lower = ctx.IsSet(u"from"_s) ? ParseDateBound(ctx.Value(u"from"_s), false) : EncodeDate(1, 1, 1);
        upper = ctx.IsSet(u"to"_s) ? ParseDateBound(ctx.Value(u"to"_s), true) : EncodeDate(9999, 12, 31) + EndOfDay;
        if (lower == 0)
            lower = -OneMillisecond / 2; // 30/12/1899 0:00 as a bound, not as "every record"
    }

    const TDataUnits& log = ctx.Stores().Bound<TDataUnits>();
    QJsonArray array;
    for (const GroupTotal& g : GroupTotals(log, kinds.value(by), upper, lower)) {
        array.append(QJsonObject{{u"period"_s, g.Period},
                                 {u"count"_s, g.Count},
                                 {u"pulses"_s, g.Pulses},
                                 {u"lire"_s, g.Lire},
                                 {u"euro"_s, LireToEuro(g.Lire)},
                                 {u"seconds"_s, g.Seconds}});
    }
    ctx.out() << QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
    return 0;
}

int AddRecordCommand(CommandContext& ctx)
{
    const bool byTax = ctx.IsSet(u"tax"_s);
    // Tariff pricing and hand-typed costs exclude each other; mixing them is a usage error.
    if (byTax && (ctx.IsSet(u"lire"_s) || ctx.IsSet(u"pulses"_s)))
        throw UsageError{u"Con --tax scatti e costo sono quelli della tariffa: niente --lire né --pulses"_s};

    RecordFields fields;
    fields.Start = ParseMoment(ctx.Value(u"from"_s));
    fields.End = ParseMoment(ctx.Value(u"to"_s));
    fields.Name = ctx.Value(u"name"_s);
    if (byTax) {
        const QString name = ctx.Value(u"tax"_s);
        const TTaxItem* tax = ctx.Stores().Bound<TTaxations>().FindTax(name);
        if (!tax)
            throw VestrelError(u"Tariffa sconosciuta: "_s + name);
        // The tariff's cost for the interval becomes text in the same forms the hand-typed options
        // use, so AddRecord checks both paths alike.
        const TTaxCost cost = PriceInterval(*tax, fields.Start, fields.End);
        fields.Pulses = QString::number(cost.Scatti);
        fields.Lire = LireFieldText(cost.Lire);
    } else {
        // Without --tax, the option texts pass through as typed, and AddRecord does the checking.
        fields.Pulses = ctx.Value(u"pulses"_s);
        fields.Lire = ctx.Value(u"lire"_s);
    }
    TDataUnits& log = ctx.Stores().Bound<TDataUnits>();
    AddRecord(log, fields);
    // A log still marked modified after AddRecord means the record was not saved.
    if (log.Modified())
        return 1; // not saved: said already
    // On success the stored fields are echoed on one tab-separated line.
    ctx.out() << MomentText(fields.Start) << '\t' << MomentText(fields.End) << '\t' << fields.Pulses << '\t'
              << fields.Lire << '\t' << fields.Name << '\n';
    return 0;
}

} // namespace vestrel::cli
