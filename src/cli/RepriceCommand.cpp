#include "RepriceCommand.h"

#include "CliCommands.h"
#include "ConsoleServices.h"
#include "DataFiles.h"
#include "DateArguments.h"

#include "common/Formats.h"
#include "common/ProcessValues.h"
#include "log/DataUnits.h"
#include "log/Reprice.h"
#include "tariff/Taxations.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vestrel::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

int reprice(const QStringList& args, CliIO& io)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({{u"from"_s, {}, u"from"_s}, {u"to"_s, {}, u"to"_s}, {u"json"_s, {}}});
    if (!parser.parse(QStringList{u"reprice"_s} + args) || !parser.positionalArguments().isEmpty())
        return 2;
    std::optional<TDateTime> from, to;
    if (parser.isSet(u"from"_s))
        from = ParseDateBound(parser.value(u"from"_s), false);
    if (parser.isSet(u"to"_s))
        to = ParseDateBound(parser.value(u"to"_s), true);

    ConsoleDialogs dialogs(io);
    DataFiles files;
    TDataUnits log;
    log.SetFileName(DataDirectory() + u"Connections.dat"_s);
    RepriceJob job(files.taxations(), log, from, to);
    job.RunAll();

    QJsonArray array;
    for (const RepriceTotal& t : job.Results()) {
        if (!t.Error.isEmpty()) {
            io.err << t.Tariff << ": " << ForTerminal(t.Error) << '\n';
            continue;
        }
        if (parser.isSet(u"json"_s)) {
            array.append(QJsonObject{{u"tariff"_s, t.Tariff},
                                     {u"lire"_s, t.Lire},
                                     {u"euro"_s, LireToEuro(t.Lire)},
                                     {u"pulses"_s, t.Pulses}});
        } else {
            io.out << FormatLire(t.Lire).rightJustified(14) << " £ire" << FormatEuro(LireToEuro(t.Lire)).rightJustified(12)
                   << " €uro" << QString::number(t.Pulses).rightJustified(9) << " scatti  " << t.Tariff << '\n';
        }
    }
    if (parser.isSet(u"json"_s))
        io.out << QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
    return 0;
}

} // namespace

void RegisterRepriceCommand()
{
    RegisterCommand(u"reprice"_s, u"reprice [--from AAAA-MM-GG] [--to AAAA-MM-GG] [--json]"_s, reprice);
}

} // namespace vestrel::cli
