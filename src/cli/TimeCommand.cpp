/*
 * Registers "time", which asks a time server once for the clock difference and prints it.
 * TTimeCheck decides whether to correct the clock, while console answers stand in for its
 * question. A local event loop runs until the client reports either a time or an error. The exit
 * code is 0 only when a time arrived and the last clock change did not fail.
 */
#include "TimeCommand.h"

#include "CliCommands.h"
#include "ConsoleServices.h"

#include "common/Formats.h"
#include "config/Settings.h"
#include "monitor/DataStores.h"
#include "monitor/Status.h"
#include "nettime/InternetTime.h"
#include "nettime/TimeCheck.h"

#include <QEventLoop>

#include <cmath>

namespace vestrel::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

int timeCommand(CommandContext& ctx)
{
    const CommandContext& parser = ctx;
    CliIO& io = ctx.io;
    // --yes and --no give opposite answers, so naming both is a usage error.
    if (parser.IsSet(u"yes"_s) && parser.IsSet(u"no"_s))
        throw UsageError{u"Uno solo tra --yes e --no"_s};
    bool portOk = true;
    // The port defaults to 37. Text such as "abc" sets portOk to false, and 0 or 70000 fall
    // outside 1..65535; all three are usage errors.
    const int port = parser.IsSet(u"port"_s) ? parser.Value(u"port"_s).toInt(&portOk) : 37;
    if (!portOk || port <= 0 || port > 65535)
        throw UsageError{u"Porta non valida: "_s + parser.Value(u"port"_s)};
    TSettings& settings = ctx.Stores().Bound<TSettings>();
    const QString server = parser.IsSet(u"server"_s) ? parser.Value(u"server"_s).trimmed() : settings.TimeServer();
    // With neither option the question is answered No, the same answer as --no.
    ConsoleDialogs dialogs(io, parser.IsSet(u"yes"_s) ? ConsoleAnswer::Yes : ConsoleAnswer::No);
    // With no server from the option or the settings, the message is printed and nothing is sent.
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
    if (parser.IsSet(u"no"_s))
        check.SetAutomatic(false);
    TInternetTime& client = check.InternetTimeControl();
    client.SetHost(server);
    client.SetPort(port);
    // Starts at failure, so a time error, which only quits the loop, leaves an exit code of 1.
    int code = 1;
    QEventLoop loop;
    QObject::connect(&client, &TInternetTime::OnReceiveTime, &loop, [&](TInternetTime*, TDateTime delta, TDateTime delay) {
        // delta and delay are in days. For example, a delay of 0.0000005 days times 86,400,000
        // prints as 43 ms.
        io.out << "Differenza dall'ora del time server: " << (delta >= 0 ? '+' : '-')
               << FormatDuration(std::abs(delta)) << " (risposta in " << qRound64(delay * 86400000.0) << " ms)\n";
        code = check.LastChangeFailed() ? 1 : 0;
        loop.quit();
    });
    QObject::connect(&client, &TInternetTime::OnTimeError, &loop, [&](TInternetTime*, const QString&) { loop.quit(); });
    client.Check();
    // The loop is entered only while the request is still running. Otherwise exec() would wait for
    // a signal that has already come.
    if (client.Running())
        loop.exec();
    return code;
}

} // namespace

void RegisterTimeCommand()
{
    RegisterCommand(CommandSpec(u"time"_s, u"legge l'ora da un time server e, se serve, corregge l'orologio"_s)
                        .Option({u"server"_s, u"il time server (altrimenti quello delle impostazioni)"_s, u"HOST"_s})
                        .Option({u"port"_s, u"la porta TCP (37)"_s, u"N"_s})
                        .Option({u"yes"_s, u"corregge l'orario senza chiedere"_s})
                        .Option({u"no"_s, u"non corregge l'orario"_s})
                        .Reads()
                        .Runs(timeCommand));
}

} // namespace vestrel::cli
