#include "TimeCommand.h"

#include "CliCommands.h"
#include "ConsoleServices.h"
#include "DataFiles.h"

#include "common/Formats.h"
#include "config/Settings.h"
#include "monitor/Status.h"
#include "nettime/InternetTime.h"
#include "nettime/TimeCheck.h"

#include <QCommandLineParser>
#include <QEventLoop>

#include <cmath>

namespace vestrel::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

int timeCommand(const QStringList& args, CliIO& io)
{
    QCommandLineParser parser;
    parser.addOption({u"server"_s, u"time server"_s, u"HOST"_s});
    parser.addOption({u"port"_s, u"porta TCP"_s, u"N"_s});
    parser.addOption({u"yes"_s, u"corregge l'orario senza chiedere"_s});
    parser.addOption({u"no"_s, u"non corregge l'orario"_s});
    if (!parser.parse(QStringList{u"time"_s} + args)) {
        io.err << parser.errorText() << '\n';
        return 2;
    }
    if (!parser.positionalArguments().isEmpty() || (parser.isSet(u"yes"_s) && parser.isSet(u"no"_s)))
        return 2;
    bool portOk = true;
    const int port = parser.isSet(u"port"_s) ? parser.value(u"port"_s).toInt(&portOk) : 37;
    if (!portOk || port <= 0 || port > 65535)
        return 2;

    DataFiles files;
    TSettings& settings = files.settings();
    const QString server = parser.isSet(u"server"_s) ? parser.value(u"server"_s).trimmed() : settings.TimeServer();
    ConsoleNotices notices(io);
    ConsoleDialogs dialogs(io, parser.isSet(u"yes"_s));
    if (server.isEmpty()) {
        io.err << ForTerminal(u"Per impostare l'orario occorre specificare un Time Server (NTP)\r"
                              u"\"Impostazioni->Sistema->Generale->Time Server\""_s)
               << '\n';
        return 1;
    }
    TStatus status(&settings);
    TTimeCheck check(settings, status);
    // --yes and --no answer the question; --no also keeps an automatic correction from
    // happening, so the clock is left alone.
    if (parser.isSet(u"no"_s))
        check.SetAutomatic(false);
    TInternetTime& client = check.InternetTimeControl();
    client.SetHost(server);
    client.SetPort(port);
    int code = 1;
    QEventLoop loop;
    QObject::connect(&client, &TInternetTime::OnReceiveTime, &loop, [&](TInternetTime*, TDateTime delta, TDateTime delay) {
        io.out << "Differenza dall'ora del time server: " << (delta >= 0 ? '+' : '-')
               << FormatDuration(std::abs(delta)) << " (risposta in " << qRound64(delay * 86400000.0) << " ms)\n";
        code = check.LastChangeFailed() ? 1 : 0;
        loop.quit();
    });
    QObject::connect(&client, &TInternetTime::OnTimeError, &loop, [&](TInternetTime*, const QString&) { loop.quit(); });
    client.Check();
    if (client.Running())
        loop.exec();
    return code;
}

} // namespace

void RegisterTimeCommand()
{
    RegisterCommand(u"time"_s, u"time [--server HOST] [--port N] [--yes|--no]"_s, timeCommand);
}

} // namespace vestrel::cli
