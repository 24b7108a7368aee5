#include "LogRecordCommands.h"

#include "ConsoleServices.h"
#include "DataFiles.h"
#include "DateArguments.h"

#include "common/DateFormat.h"
#include "common/Formats.h"
#include "common/ProcessValues.h"
#include "common/VestrelError.h"
#include "log/DataUnits.h"
#include "log/GroupTotals.h"
#include "log/ManualRecord.h"
#include "tariff/Taxations.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vestrel::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

// Parses the options after the subcommand; false on an unknown option, a missing value or a
// stray argument.
bool parse(QCommandLineParser& parser, const QStringList& args)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    return parser.parse(QStringList{u"log"_s} + args) && parser.positionalArguments().isEmpty();
}

} // namespace

int StatsJsonCommand(const QStringList& args, CliIO& io)
{
    QCommandLineParser parser;
    parser.addOptions({{u"by"_s, {}, u"by"_s}, {u"from"_s, {}, u"from"_s}, {u"to"_s, {}, u"to"_s}, {u"json"_s, {}}});
    if (!parse(parser, args))
        return 2;
    const QMap<QString, GroupBy> kinds = {{u"day"_s, GroupBy::Day},
                                          {u"month"_s, GroupBy::Month},
                                          {u"year"_s, GroupBy::Year},
                                          {u"connection"_s, GroupBy::Connection}};
    const QString by = parser.value(u"by"_s);
    if (!kinds.contains(by))
        return 2;

    // A lower bound of 0 means every record; any bound given makes it a range.
    TDateTime lower = 0, upper = 0;
    if (parser.isSet(u"from"_s) || parser.isSet(u"to"_s)) {
        lower = parser.isSet(u"from"_s) ? ParseDateBound(parser.value(u"from"_s), false) : EncodeDate(1, 1, 1);
        upper = parser.isSet(u"to"_s) ? ParseDateBound(parser.value(u"to"_s), true)
                                      : EncodeDate(9999, 12, 31) + EndOfDay;
        if (lower == 0)
            lower = -OneMillisecond / 2; // 30/12/1899 0:00 as a bound, not as "every record"
    }

    ConsoleDialogs dialogs(io);
    TDataUnits log;
    log.SetFileName(DataDirectory() + u"Connections.dat"_s);
    QJsonArray array;
    for (const GroupTotal& g : GroupTotals(log, kinds.value(by), upper, lower)) {
        array.append(QJsonObject{{u"period"_s, g.Period},
                                 {u"count"_s, g.Count},
                                 {u"pulses"_s, g.Pulses},
                                 {u"lire"_s, g.Lire},
                                 {u"euro"_s, LireToEuro(g.Lire)},
                                 {u"seconds"_s, g.Seconds}});
    }
    io.out << QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
    return 0;
}

int AddRecordCommand(const QStringList& args, CliIO& io)
{
    QCommandLineParser parser;
    parser.addOptions({{u"from"_s, {}, u"from"_s},
                       {u"to"_s, {}, u"to"_s},
                       {u"tax"_s, {}, u"tax"_s},
                       {u"lire"_s, {}, u"lire"_s},
                       {u"pulses"_s, {}, u"pulses"_s},
                       {u"name"_s, {}, u"name"_s}});
    if (!parse(parser, args) || !parser.isSet(u"from"_s) || !parser.isSet(u"to"_s))
        return 2;
    const bool byTax = parser.isSet(u"tax"_s);
    if (byTax && (parser.isSet(u"lire"_s) || parser.isSet(u"pulses"_s)))
        return 2;

    ConsoleDialogs dialogs(io);
    RecordFields fields;
    fields.Start = ParseMoment(parser.value(u"from"_s));
    fields.End = ParseMoment(parser.value(u"to"_s));
    fields.Name = parser.value(u"name"_s);
    DataFiles files;
    if (byTax) {
        const QString name = parser.value(u"tax"_s);
        const TTaxItem* tax = files.taxations().FindTax(name);
        if (!tax)
            throw VestrelError(u"Tariffa sconosciuta: "_s + name);
        const TTaxCost cost = PriceInterval(*tax, fields.Start, fields.End);
        fields.Pulses = QString::number(cost.Scatti);
        fields.Lire = LireFieldText(cost.Lire);
    } else {
        fields.Pulses = parser.value(u"pulses"_s);
        fields.Lire = parser.value(u"lire"_s);
    }
    TDataUnits log;
    log.SetFileName(DataDirectory() + u"Connections.dat"_s);
    AddRecord(log, fields);
    if (log.SaveFailed())
        return 1;
    io.out << FormatDateTime(u"dd/mm/yyyy hh:nn:ss"_s, fields.Start) << '\t'
           << FormatDateTime(u"dd/mm/yyyy hh:nn:ss"_s, fields.End) << '\t' << fields.Pulses << '\t'
           << fields.Lire << '\t' << fields.Name << '\n';
    return 0;
}

} // namespace vestrel::cli
