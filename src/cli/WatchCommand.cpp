/*
 * Registers "watch", which opens the stores, builds the data module and starts line monitoring. It
 * watches either the real devices or a simulated modem driven by a script on a virtual clock. Each
 * logged connection is printed as one tab-separated line. The run ends on SIGINT, SIGTERM or
 * SIGHUP, or when a simulation has finished. It then stops any count in progress, shuts down the
 * checks and the data module, and saves the stores; the exit code is 1 if a store is still
 * unsaved.
 */
#include "WatchCommand.h"

#include "CliCommands.h"
#include "CliFormats.h"
#include "ConsoleServices.h"
#include "Simulation.h"

#include "common/Dialogs.h"
#include "common/Formats.h"
#include "common/DateFormat.h"
#include "common/Notices.h"
#include "common/ProcessValues.h"
#include "common/VestrelError.h"
#include "config/Settings.h"
#include "log/DataUnits.h"
#include "log/OldTables.h"
#include "monitor/DataShare.h"
#include "monitor/DataStores.h"
#include "monitor/DialerStart.h"
#include "monitor/MatrixStatus.h"
#include "monitor/Status.h"
#include "monitor/TapiControl.h"
#include "monitor/TapiMonitorStart.h"
#include "nettime/ConnectionChecks.h"
#include "platform/NetworkManagerDialUp.h"
#include "platform/PppdDialUp.h"
#include "platform/SimulatedDialUp.h"
#include "tariff/Agenda.h"
#include "tariff/Taxations.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <csignal>

namespace vestrel::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

// Set only by the signal handlers and read by both run loops. It is a volatile sig_atomic_t so a
// handler may write it.
volatile std::sig_atomic_t g_stop = 0;

QString line(const TConnectionData& c)
{
    return u"Connessione registrata: "_s + c.Name + u"\t"_s + MomentText(c.Start) + u"\t"_s + MomentText(c.End) +
           u"\t"_s + FormatCount(c.Pulses).trimmed() + u" scatti\t"_s + MoneyText(c.Lire);
}

// Names the dial-up service by its concrete type, for the start-up line.
QString dialUpName()
{
    platform::DialUpService& service = platform::DialUpService::instance();
    if (!service.available())
        return u"nessuno"_s;
    if (dynamic_cast<platform::NetworkManagerDialUp*>(&service))
        return u"NetworkManager"_s;
    if (dynamic_cast<platform::PppdDialUp*>(&service))
        return u"pppd"_s;
    if (dynamic_cast<platform::SimulatedDialUp*>(&service))
        return u"simulato"_s;
    return u"altro"_s;
}

// The stores bound in the program's order, the data module, and the run.
int run(const std::optional<SimulationScript>& script, CommandContext& ctx)
{
    CliIO& io = ctx.io;
    std::unique_ptr<Simulation> simulation;
    if (script)
        simulation = std::make_unique<Simulation>(*script);

    const std::unique_ptr<TDataStores> owner = ctx.OpenStores();
    TDataStores& stores = *owner;
    // Outlives the data module, whose counting watch arms its timers.
    std::unique_ptr<TConnectionChecks> checks;
    TDataShare data(stores);
    TStatus& status = data.Status();
    TSettings& settings = stores.Settings();
    TTaxations& taxations = stores.Taxations();
    // References are taken before BindAll, which binds the stores in the program's order.
    stores.BindAll();

    status.SetProgramStart(Now());
    // Tables left by older releases are taken over once.
    try {
        // An error while taking over old tables is shown as a notice, and the run goes on.
        TakeOverOldTables(stores.Log(), stores.Directory());
    } catch (const VestrelError& e) {
        ShowNotice(Balloon::Notice, e.message());
    }
    stores.ChooseProfile(QString());
    // Every tariff named by the script is checked and assigned to its entry before ChooseTariff,
    // so the choice sees the script's tariffs.
    if (script)
        for (const auto& [entry, tax] : script->taxes) {
            // Another tariff in its place would price the whole simulation wrongly, silently.
            if (!taxations.FindTax(tax))
                throw VestrelError(u"Tariffa sconosciuta nello script di simulazione: "_s + tax);
            settings.Entrys().AssignTax(entry, tax);
        }
    stores.ChooseTariff();

    if (simulation) {
        data.Tapi().Initialize();
        // If no "Modem simulato" device exists, no monitor is started.
        const int index = data.Tapi().IndexOfDevice(u"Modem simulato"_s);
        if (index >= 0)
            data.Tapi().StartMonitor(data.Tapi().Devices()[std::size_t(index)]);
    } else {
        StartTapiMonitor(data.Tapi(), settings, false);
    }

    // The time and version checks of every counted connection, as in the windowed program; a
    // replayed connection is no connection, and must never set the machine's clock.
    if (!simulation)
        checks = std::make_unique<TConnectionChecks>(settings, data);
    // Each logged connection is flushed at once, so a reader of the output sees it without waiting
    // for the run to end.
    QObject::connect(&status, &TStatus::OnConnectionLogged, &data, [&io](TStatus*, const TConnectionData& c) {
        io.out << line(c) << '\n';
        io.out.flush();
    });
    // SIGINT, SIGTERM and SIGHUP (the terminal closed) end the run in order, in a simulation too.
    g_stop = 0;
    // Installs the three handlers on construction, and its destructor restores the defaults on
    // every way out of run, including a throw.
    struct Signals {
        Signals()
        {
            for (const int sig : {SIGINT, SIGTERM, SIGHUP})
                std::signal(sig, [](int) { g_stop = 1; });
        }
        ~Signals()
        {
            for (const int sig : {SIGINT, SIGTERM, SIGHUP})
                std::signal(sig, SIG_DFL);
        }
    } handlers;
    io.out << "Vestrel osserva le connessioni (servizio: " << dialUpName() << ") nella cartella dei dati "
           << stores.Directory() << '\n';
    io.out.flush();
    data.StartMonitoring();
    data.StartEntryDial().Arm();

    if (simulation) {
        simulation->Start(data);
        // Allows 48 hours past the script's last event. For example, LastMs 3,600,000 gives a
        // limit of 176,400,000 ms.
        const qint64 limit = simulation->LastMs() + 48LL * 3600 * 1000;
        // Each pass advances the virtual clock to its next timer. The loop stops once the script
        // is done, the machine is Idle and no count has a start tick. Running out of timers, or
        // passing the limit first, is reported as a connection still in progress.
        while (!g_stop && !(simulation->Done() && data.Machine().IsMtxState(TMtxState::Idle) && !status.HasStartTick())) {
            if (simulation->Clock().tickMs() > limit || !simulation->Clock().advanceToNextTimer(limit))
                throw VestrelError(u"La simulazione non è terminata: la connessione è ancora in corso"_s);
        }
    } else {
        // The handler only sets a flag. This timer turns the flag into a quit of the event loop
        // within 200 ms.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [] {
            if (g_stop)
                QCoreApplication::quit();
        });
        poll.start(200);
        QCoreApplication::exec();
    }
    // The end of the session: a running count is stopped and logged without questions.
    if (status.IsConnectionCounting())
        status.StopCounting();
    // Only a real run creates the checks, so a simulation skips this step.
    if (checks)
        checks->BeginShutdown();
    data.BeginShutdown();
    // A store still unsaved (a full disk) gets one more try; left unsaved, the run failed.
    return stores.SaveModified().isEmpty() ? 0 : 1;
}

int watch(CommandContext& ctx)
{
    const QString scriptFile = ctx.Value(u"simulate"_s);
    const QString answer = ctx.Value(u"answer"_s);
    // Only the exact words "yes" and "no" are accepted.
    if (ctx.IsSet(u"answer"_s) && answer != u"yes"_s && answer != u"no"_s)
        throw UsageError{u"Risposta non valida: "_s + answer + u" (yes o no)"_s};
    // Without --answer, questions stay Unanswered.
    const ConsoleAnswer given = answer == u"yes"_s  ? ConsoleAnswer::Yes
                                : answer == u"no"_s ? ConsoleAnswer::No
                                                    : ConsoleAnswer::Unanswered;
    std::optional<SimulationScript> script;
    if (!scriptFile.isEmpty()) {
        QFile file(scriptFile);
        if (!file.open(QIODevice::ReadOnly))
            throw VestrelError(withDetail(u"Impossibile aprire il file: "_s + scriptFile, file.errorString()));
        // The script is parsed before the console answers are set up and before any store is
        // opened.
        script = SimulationScript::Parse(QString::fromUtf8(file.readAll()));
    }
    // The console answers are set up before run and stay in place until run returns.
    ConsoleDialogs dialogs(ctx.io, given);
    return run(script, ctx);
}

} // namespace

void RegisterWatchCommand()
{
    RegisterCommand(
        CommandSpec(u"watch"_s, u"conta e registra le connessioni come il programma, finché non viene interrotto"_s)
            .Option({u"simulate"_s, u"riproduce uno script su servizi simulati, con un orologio virtuale"_s, u"SCRIPT"_s})
            .Option({u"answer"_s, u"la risposta alle domande: yes o no"_s, u"yes|no"_s})
            .Writes()
            .Runs(watch)
            .Notes(SimulationScript::Help()));
}

} // namespace vestrel::cli
