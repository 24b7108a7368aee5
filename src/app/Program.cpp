/*
 * Builds and runs the whole program of one process. createSharedObjects makes the balloons, the
 * unbound stores, the data module, the connection checks, the exception reporter, the main window
 * with its skins and the window set. Start then adds the instance guard and branches on the mode
 * into setup, removal or a normal start. A normal start binds and locks the stores, picks the
 * profile and tariff, shows the window and queues its first activation. An error that ErrorOf
 * returns during the start ends in startFailed. Close begins the shutdown of the data module and
 * messenger before quitting the loop, and the destructor releases the windows before the data
 * module and stores.
 */
#include "Program.h"

#include "CloseRequest.h"
#include "ExceptionReport.h"
#include "OnlyOne.h"
#include "VestrelApplication.h"
#include "ProgramWindows.h"
#include "SetupWindows.h"

#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/Notices.h"
#include "common/ProcessExit.h"
#include "common/Sounds.h"
#include "common/SystemInfo.h"
#include "common/Timer.h"
#include "common/VestrelError.h"
#include "config/ProfileItem.h"
#include "config/Settings.h"
#include "config/install/Install.h"
#include "config/install/Unattended.h"
#include "log/DataUnits.h"
#include "log/OldTables.h"
#include "messenger/Messenger.h"
#include "messenger/MessengerSignature.h"
#include "monitor/DataShare.h"
#include "platform/DesktopNotifications.h"
#include "monitor/DataStores.h"
#include "monitor/DialerStart.h"
#include "monitor/Status.h"
#include "monitor/SysResource9x.h"
#include "monitor/TapiMonitorStart.h"
#include "nettime/ConnectionChecks.h"
#include "nettime/InternetTime.h"
#include "nettime/TimeCheck.h"
#include "services/VersionCheck.h"
#include "sms/HTMLControl.h"
#include "platform/NetworkAccess.h"
#include "skins/DataSkins.h"
#include "skins/SkinnedWindow.h"
#include "sms/SmsStores.h"
#include "tariff/Agenda.h"
#include "tariff/Taxations.h"
#include "ui/MainWindow.h"
#include "ui/TrayBalloons.h"
#include "widgets/Forms.h"

#include <QApplication>
#include <QFileInfo>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

Program::Program(VestrelApplication& app) : m_app(app) {}

TSettings& Program::Settings() const
{
    // Valid only once createSharedObjects has made the stores, as are the other accessors that go
    // through m_stores.
    return m_stores->Settings();
}

TTaxations& Program::Taxations() const
{
    return m_stores->Taxations();
}

TDataUnits& Program::Log() const
{
    return m_stores->Log();
}

Program::~Program()
{
    // The application drops its pointer first, since m_reporter is destroyed below; an error
    // raised during teardown then goes to stderr through the free ReportException rather than to a
    // freed reporter.
    m_app.SetExceptionReporter(nullptr);
    // No answer of a gateway reaches anybody from here on.
    platform::NetworkAccess::instance().beginShutdown();
    // The null checks cover a Program destroyed before createSharedObjects made these objects.
    if (m_checks)
        m_checks->BeginShutdown();
    // Clears the resource guard set in createSharedObjects, whose lambda holds a raw pointer to
    // the data module released below.
    SetFormResourceGuard({});
    if (m_data)
        m_data->BeginShutdown();
    // Messenger() goes through m_stores, so the stores are what must exist here.
    if (m_stores)
        Messenger().BeginShutdown();
    // The windows and the data module go before the stores they show.
    m_guard.reset();
    // After the body, m_checks, m_stores and m_balloons are destroyed by member destruction in
    // reverse declaration order: the checks after the data module, the stores after both.
    m_windows.reset();
    m_skinned.reset();
    m_window.reset();
    m_reporter.reset();
    m_data.reset();
}

TDataSkins& Program::Skins() const
{
    return m_stores->Skins();
}

SmsStores& Program::Sms() const
{
    return m_stores->Sms();
}

TMessenger& Program::Messenger() const
{
    return m_stores->Messenger();
}

// The order matters: the stores come before the data module that wraps them, and the data module
// before the checks and reporter that take it. The main window comes before the skinned window and
// ProgramWindows, which reach it through the accessors. The stores are only constructed here;
// bindStores ties them to the data directory later.
void Program::createSharedObjects()
{
    m_balloons = std::make_unique<TrayBalloons>();
    m_balloons->SetDesktopNotifications(
        std::make_unique<platform::DesktopNotifications>(QDBusConnection::sessionBus()));
    m_stores = std::make_unique<TDataStores>(store::StorePolicy::Program);
    m_data = std::make_unique<TDataShare>(*m_stores);
    TMessenger& messenger = Messenger();
    // The profile is read each time a message is signed, so it is the one chooseProfile picks
    // later, not the one at this moment.
    SignPopupMessages(messenger, [this] { return m_data->Status().Profile(); }, &m_data->Agenda());
    QObject::connect(&messenger, &TMessenger::OnSentMsg, &messenger, [] { PlayEvent(u"MsgSent"_s); });
    QObject::connect(&messenger, &TMessenger::OnSentErrorMsg, &messenger, [] { PlayEvent(u"MsgError"_s); });
    m_checks = std::make_unique<TConnectionChecks>(Settings(), *m_data);
    QObject::connect(&Sms().Sms(), &TSmsData::OnSendResult, &Sms().Sms(),
                     [](bool success, TSmsMsgItem* m) { AnnounceSendResult(success, *m); });
    // Checked before any window exists: with too few resources the warning box is shown and the
    // process ends here.
    if (!m_data->Resources().EnoughResources(10)) {
        ShowWarningBox(u"Le risorse di sistema sono in esaurimento!\r\rVestrel non può essere avviato: "_s + OSName() +
                       u" potrebbe collassare!"_s);
        TerminateProcess();
    }
    // No further window opens while resources are below 10 %.
    SetFormResourceGuard([data = m_data.get()]() -> std::optional<QString> {
        // nullopt tells the guard resources are enough; otherwise it gets the resources text.
        if (data->Resources().EnoughResources(10))
            return std::nullopt;
        return data->Resources().ResourcesText();
    });
    // Only from here do escaped errors reach a reporter; before this the free ReportException
    // writes them to stderr.
    m_reporter = std::make_unique<ExceptionReporter>(m_data.get(), &Settings());
    m_app.SetExceptionReporter(m_reporter.get());
    m_window = std::make_unique<TfmMain>(MainContext{*m_data, Settings(), Taxations(), Log(), *m_balloons});
    m_skinned = std::make_unique<TSkinnedWindow>(Skins(), m_window.get());
    m_window->SetSkins(m_skinned.get());
    m_windows = std::make_unique<ProgramWindows>(*this);
    MainWindowCommands commands = m_windows->Commands();
    // The windows closed by the end of the desktop session close the program as the session's end.
    commands.close = [this] {
        // qobject_cast gives null when the application object is not a QGuiApplication, and the
        // close is then an ordinary one.
        const auto* app = qobject_cast<const QGuiApplication*>(QCoreApplication::instance());
        return Close(app && app->isSavingSession());
    };
    commands.timeSignal = [this] { m_checks->Time().CheckNow(); };
    // The messenger's daily templates at every change of day.
    QObject::connect(m_data.get(), &TDataShare::OnDayChanged, &messenger, [&messenger] { messenger.CheckTemplates(); });
    // A new announcement opens the about window, which shows it.
    QObject::connect(&m_checks->Version(), &TVersionCheck::OnAnnouncement, m_window.get(), [about = commands.about] {
        // `about` is copied out of commands before they are moved into the window below, and it
        // may be empty.
        if (about)
            about();
    });
    m_window->SetCommands(std::move(commands));
    m_data->Status().SetProgramStart(Now());
    m_window->WireStatus();
    m_window->WireSkins();
}

bool Program::Start(TStartMode mode, const QStringList& arguments)
{
    // started stays false for the remover and for a second copy, so the caller ends the process.
    // It turns true only once setup or a normal run has returned from ErrorOf's callback.
    bool started = false;
    const std::optional<QString> error = ErrorOf([&] {
        createSharedObjects();
        m_guard = std::make_unique<TOnlyOne>(this);
        bool alreadyRunning = false;
        // alreadyRunning is tested right after CheckInstance, so only a call made during it stops
        // the start. Setup and removal show a box; a second normal run stops without one.
        m_guard->OnAlreadyRun = [mode, &alreadyRunning] {
            alreadyRunning = true;
            if (mode == smSetup || mode == smUninstall)
                ShowWarningBox(u"Impossibile procedere: il programma è già in esecuzione!\r"_s +
                               u"Chiudi Vestrel e ritenta... sarai più fortunato!"_s);
        };
        // The mode goes as the first value, the one notifyRun compares with smRun.
        m_guard->CheckInstance(quint32(mode), 0);
        if (alreadyRunning)
            return;
        switch (mode) {
        case smSetup:
            startSetup(arguments);
            started = true;
            return;
        case smUninstall:
            Uninstall();
            return;
        case smRun:
            normalStart(arguments);
            started = true;
            return;
        }
    });
    if (error)
        startFailed(*error);
    return started;
}

void Program::startFailed(const QString& error)
{
    const QString message = u"Eccezione nell' avvio di Vestrel "_s + error;
    // An early failure in createSharedObjects leaves m_reporter and m_window null; a null reporter
    // sends the report to stderr.
    ReportException(m_reporter.get(), m_window.get(), message);
    ShowErrorBox(u"Si è verificato un errore bloccante... ahimè!\rVestrel verrà terminato\r\r["_s + message + u"]"_s);
    TerminateProcess();
}

void Program::startSetup(const QStringList& arguments)
{
    // An argument list that does not parse, or that has no target, falls back to the default
    // install directory.
    const std::optional<SetupArguments> parsed = ParseSetupArguments(arguments, nullptr);
    const QString directory =
        parsed && !parsed->target.isEmpty() ? parsed->target : InitialInstallDirectory();
    // The file itself, not the name it was started by.
    m_setup = std::make_unique<TfmSetupSplash>(
        directory, QFileInfo(u"/proc/self/exe"_s).canonicalFilePath());
    // Ends the event loop with exit code 0 when the setup windows call OnEnd.
    m_setup->OnEnd = [] { QCoreApplication::exit(0); };
    m_setup->Start();
}

void Program::bindStores()
{
    m_stores->SetDirectory(DataDirectory());
    // Vestrel writes its data directory alone: `watch` or a writing command may hold it.
    if (!m_stores->Lock()) {
        ShowErrorBox(m_stores->LockedMessage());
        // A locked directory ends the process with code 1 before anything is bound.
        TerminateProcess(1);
    }
    m_stores->BindAll();
}

void Program::chooseProfile(const QStringList& arguments)
{
    QString name;
    // "/winstart" is matched case-insensitively, and the profile name then moves to the second
    // argument. ["/WinStart", "Casa"] gives "Casa" and marks the start as automatic; ["Casa"]
    // gives "Casa"; an empty list gives an empty name, since value() returns an empty string for a
    // missing index.
    if (!arguments.isEmpty() && arguments[0].toLower() == u"/winstart"_s) {
        name = arguments.value(1);
        m_data->Status().SetStartedAtWinStart(true);
    } else {
        name = arguments.value(0);
    }
    m_stores->ChooseProfile(name);
}

void Program::normalStart(const QStringList& arguments)
{
    bindStores();
    chooseProfile(arguments);
    m_window->ShowTrayIcon();
    m_window->ConfigureBalloons();
    m_window->ShowStoredFigures();
    try {
        // A failed takeover of the old tables is shown as a notice; the start goes on.
        TakeOverOldTables(Log(), m_stores->Directory());
    } catch (const VestrelError& e) {
        ShowNotice(Balloon::Notice, e.message());
    }
    m_window->ShowMessengerEntries(Messenger().Available());
    // The hook for a second copy is set only in a normal start, after the stores are bound and the
    // window exists.
    m_guard->OnNotifyRun = [this](quint32 first, quint32 second) { notifyRun(first, second); };
    m_window->BuildConnectionsMenu();
    m_window->BuildSkinsMenu();
    // The tariff is chosen after the profile, which is picked above.
    m_stores->ChooseTariff();
    StartTapiMonitor(m_data->Tapi(), Settings(), false);
    m_window->show();
    // The first activation starts the timers and monitors, once the window is on screen.
    QMetaObject::invokeMethod(m_window.get(), [this] { m_window->FirstActivation(); }, Qt::QueuedConnection);
}

void Program::SaveForSession()
{
    // A save request can come before createSharedObjects has made the data module; there is
    // nothing to save then.
    if (!m_data)
        return;
    m_data->Status().SaveNow();
    m_stores->SaveModified();
}

void Program::notifyRun(quint32 first, quint32)
{
    // A second copy started for setup or removal is ignored. A normal one brings up the window,
    // and then the dial window if it is open; otherwise the entry dial is armed.
    if (first != quint32(smRun))
        return;
    m_window->ShowOnWakeUp();
    if (!m_windows->BringDialWindowToFront())
        m_data->StartEntryDial().Arm();
}

bool Program::Close(bool sessionEnding)
{
    // A repeated request during an accepted close reports it as closing without asking again.
    if (m_closing)
        return true;
    // Closed before the shared objects are all made (a signal while a start-up box is open):
    // nothing is bound yet, so there is nothing to ask or save.
    if (!m_data || !m_reporter) {
        m_closing = true;
        QApplication::quit();
        return true;
    }
    // The end of the session does not wait for a box on screen: each is closed unanswered and
    // what it was about is left as it was.
    if (sessionEnding)
        Dialogs::instance().CloseAll();
    // A refusal leaves m_closing false, so a later request asks again.
    if (!QueryClose(*m_data, *m_reporter, sessionEnding, Sms().Sms().HasQueued()))
        return false;
    m_closing = true;
    // The same shutdown steps the destructor begins, started here before the event loop ends.
    m_data->BeginShutdown();
    Messenger().BeginShutdown();
    QApplication::quit();
    return true;
}

} // namespace vestrel
