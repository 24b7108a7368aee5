/*
 * Owns the windows the main window opens on demand, gives their openers to the main window as
 * MainWindowCommands, and runs the prompt for queued SMS. Each opener builds a context of
 * callbacks into Program and passes ShowForm a QPointer with a factory. Windows made with
 * WA_DeleteOnClose free themselves on close, which nulls the QPointer. A one-second watch follows
 * whether a connection is being counted and runs the one-minute SMS timer only while it is. That
 * timer asks once to send the queue. The sound player is the process-wide Sounds instance for as
 * long as this object lives.
 */
#include "ProgramWindows.h"

#include "ExceptionReport.h"
#include "Program.h"

#include "common/Dialogs.h"
#include "config/ProfileItem.h"
#include "log/ui/StatisticsWindow.h"
#include "messenger/Messenger.h"
#include "nettime/ConnectionChecks.h"
#include "services/VersionCheck.h"
#include "config/Settings.h"
#include "messenger/ui/PopupWindow.h"
#include "monitor/DataShare.h"
#include "monitor/RasControl.h"
#include "monitor/TapiControl.h"
#include "monitor/Status.h"
#include "monitor/ui/DialWindows.h"
#include "services/SoundPlayer.h"
#include "sms/Internet.h"
#include "sms/SmsStores.h"
#include "sms/ui/GateWayDialog.h"
#include "sms/ui/SmsWindow.h"
#include "services/WaveSounds.h"
#include "settings/SettingsSystemInfo.h"
#include "settings/ui/SettingsWindow.h"
#include "skins/DataSkins.h"
#include "skins/ui/SkinDesignerWindow.h"
#include "tariff/Agenda.h"
#include "tariff/ui/TaxWindows.h"
#include "ui/AboutWindow.h"
#include "widgets/Forms.h"
#include "widgets/Help.h"


namespace vestrel {

using namespace Qt::Literals::StringLiterals;

// Members are set up in declaration order, so m_sounds and m_dialWindows exist before the body
// runs. The dial windows' callback captures this and opens the tax chooser.
ProgramWindows::ProgramWindows(Program& program)
    : m_program(program),
      m_sounds(std::make_unique<SoundPlayer>(program.Data().WaveSounds(),
                                             [&program]() -> const TProfileItem* { return program.Data().Status().Profile(); })),
      m_dialWindows(std::make_unique<DialWindows>(program.Data(), program.Settings(), [this] { openTaxChooser(); }))
{
    // Cleared again in the destructor, before member destruction frees m_sounds.
    Sounds::setInstance(m_sounds.get());
    m_timerSms.setObjectName(u"TimerSms"_s);
    // 60000 ms, one minute; started here only by followCounting when a counted connection begins.
    m_timerSms.setInterval(60000);
    QObject::connect(&m_timerSms, &QTimer::timeout, [this] { onTimerSms(); });
    // The queue timer runs from the start of a counted connection to its end.
    m_countingWatch.setInterval(1000);
    QObject::connect(&m_countingWatch, &QTimer::timeout, [this] { followCounting(); });
    // Runs for the whole life of this object, polling once a second.
    m_countingWatch.start();
    // m_timerSms as context object drops these connections when that member is destroyed, so the
    // lambdas never run on a destroyed ProgramWindows.
    QObject::connect(&program.Sms().Sms(), &TSmsData::OnSendResult, &m_timerSms, [this] {
        if (m_sms)
            m_sms->RebuildTree();
    });
    // The popup window, when open, follows every delivery result.
    QObject::connect(&program.Messenger(), &TMessenger::OnSentMsg, &m_timerSms, [this](TMsgItem* m) {
        if (m_popup)
            m_popup->ShowSendResult(m, true);
    });
    QObject::connect(&program.Messenger(), &TMessenger::OnSentErrorMsg, &m_timerSms, [this](TMsgItem* m) {
        if (m_popup)
            m_popup->ShowSendResult(m, false);
    });
}

ProgramWindows::~ProgramWindows()
{
    // close() lets each window run its own close handling, then delete frees it at once even when
    // it would not delete itself; the QPointer checks skip windows already gone.
    if (m_settings) {
        m_settings->close();
        delete m_settings.data();
    }
    // An open statistics window remembers its state and goes before the stores it shows.
    if (m_statistics) {
        m_statistics->close();
        delete m_statistics.data();
    }
    if (m_sms) {
        m_sms->close();
        delete m_sms.data();
    }
    if (m_popup) {
        m_popup->close();
        delete m_popup.data();
    }
    if (m_skinDesigner) {
        m_skinDesigner->close();
        delete m_skinDesigner.data();
    }
    Sounds::setInstance(nullptr);
}

void ProgramWindows::openTaxChooser()
{
    // A fresh context is built at every opening; its pointers are to the live objects, not copies.
    TaxChooserContext context;
    context.Taxations = &m_program.Taxations();
    context.Status = &m_program.Data().Status();
    context.Settings = &m_program.Settings();
    // Each properties opening builds its own context through propertiesContext.
    context.Callbacks.OpenProperties = [this](TTaxItem* tax) { OpenTaxProperties(propertiesContext(), tax); };
    context.Callbacks.CloseAllProperties = [] { CloseAllTaxProperties(); };
    context.Callbacks.OpenHolidays = [this] { OpenHolidayCalendar(m_program.Data().Agenda()); };
    OpenTaxChooser(context);
}

void ProgramWindows::openStatistics()
{
    // The lambda is the factory ShowForm uses to make the window. The context's tax callback reads
    // the current tax each time it is called.
    ShowForm<TfmStatistiche>(m_statistics, true, [this] {
        StatisticsContext context{m_program.Log(), m_program.Taxations(),
                                  [this]() -> const TTaxItem* { return m_program.Data().Status().Tax(); },
                                  [this] { openAbout(); }};
        auto* window = new TfmStatistiche(context);
        // Closing releases the window, as every window opened on demand.
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
}

void ProgramWindows::openSms()
{
    ShowForm<TfmSms>(m_sms, true, [this] {
        SmsContext context;
        context.Stores = &m_program.Sms();
        context.Profile = [this] { return m_program.Data().Status().Profile(); };
        context.Counting = [this] { return m_program.Data().Status().IsConnectionCounting(); };
        // Lets the SMS window stop the queue prompt timer.
        context.StopTimerSms = [this] { m_timerSms.stop(); };
        auto* window = new TfmSms(context);
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
}

void ProgramWindows::openAbout()
{
    // An announcement that arrives while the window is open is shown in it.
    if (m_about)
        m_about->SetAnnouncement(m_program.Settings().LastAnnounce());
    // The window gets the last stored announcement and a callback that starts a new version check.
    ShowForm<TfmAbout>(m_about, true, [this] {
        return new TfmAbout(SupportAddress(), m_program.Settings().LastAnnounce(),
                            [this] { m_program.Checks().Version().CheckNow(); });
    });
}

void ProgramWindows::openPopup()
{
    // With the messenger unavailable the request does nothing.
    if (!m_program.Messenger().Available())
        return;
    ShowForm<TfmPopup>(m_popup, true, [this] {
        auto* window = new TfmPopup(m_program.Messenger(), [this] { return m_program.Data().Status().Profile(); });
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
}

void ProgramWindows::openSettings()
{
    // Phonebook and SystemInfo gather their data each time the settings window calls them, not
    // once here.
    SettingsContext context;
    TDataShare& data = m_program.Data();
    context.Settings = &m_program.Settings();
    context.Taxations = &m_program.Taxations();
    context.Status = &data.Status();
    context.Sounds = &data.WaveSounds();
    context.Tapi = &data.Tapi();
    context.Launcher = &data.Launcher();
    context.Sms = &m_program.Sms();
    context.Phonebook = [&data] {
        QStringList entries;
        data.Ras().GetRasEntries(entries);
        return entries;
    };
    context.OpenTaxChooser = [this] { openTaxChooser(); };
    context.OpenHolidays = [&data] { OpenHolidayCalendar(data.Agenda()); };
    context.SelectEntryTax = [this](TEntryItem& entry, QWidget* parent) {
        TaxChooserContext chooser;
        chooser.Taxations = &m_program.Taxations();
        chooser.Status = &m_program.Data().Status();
        chooser.Settings = &m_program.Settings();
        return SelectEntryTax(chooser, entry, parent);
    };
    context.ApplyTrayHintPause = [this] { m_program.MainWindow().ConfigureBalloons(); };
    context.RebuildConnectionsMenu = [this] { m_program.MainWindow().BuildConnectionsMenu(); };
    context.EditGateway = [this](int index, QWidget* parent) {
        TGateWayData& gateways = m_program.Sms().GateWays();
        // An index outside the list hands the editor a null gateway; for example -1 on any list
        // gives nullptr.
        TGateWayItem* gateway = index >= 0 && index < gateways.GateWays().Count() ? gateways.GateWays()[index] : nullptr;
        // The editor is tracked by a local QPointer, and ShowForm's result is compared with
        // QDialog::Accepted, so the callback returns true only for an accepted dialog.
        QPointer<TfmGateWay> editor;
        return ShowForm<TfmGateWay>(editor, false, [&] { return new TfmGateWay(gateways, gateway, parent); }) ==
               QDialog::Accepted;
    };
    context.CloseSmsWindows = [this] {
        if (m_sms)
            m_sms->close();
    };
    context.SystemInfo = [&data] {
        return ProcessSystemInfo([&data] {
            // Without a monitored device the gathered information gets an empty device name.
            const auto device = data.Tapi().MonitoredDevice();
            return GatherSystemInfo(device ? device->Name : QString());
        });
    };
    OpenSettingsWindow(m_settings, context);
}

void ProgramWindows::openSkinDesigner()
{
    ShowForm<TfmSkinDesigner>(m_skinDesigner, true, [this] {
        SkinDesignerHooks hooks;
        // Empty when no profile is chosen.
        hooks.profileSkin = [this] {
            const TProfileItem* profile = m_program.Data().Status().Profile();
            return profile ? profile->SkinName() : QString();
        };
        hooks.applyAsProfileSkin = [this](const QString& name) { m_program.MainWindow().ReapplySkin(name); };
        auto* window = new TfmSkinDesigner(m_program.SkinnedMain(), hooks);
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
}

void ProgramWindows::followCounting()
{
    // Acts only on a change. When counting starts, the SMS timer starts and first fires a minute
    // later; when it ends, the timer stops. Polling each second, the switch lags the status by up
    // to one second.
    const bool counting = m_program.Data().Status().IsConnectionCounting();
    if (counting != m_wasCounting) {
        if (counting)
            m_timerSms.start();
        else
            m_timerSms.stop();
        m_wasCounting = counting;
    }
}

void ProgramWindows::onTimerSms()
{
    TSmsData& sms = m_program.Sms().Sms();
    // Without internet access or with an empty queue, the timer keeps running and tries again next
    // minute.
    if (!CheckInternet(QString(), m_program.Data().Status().IsConnectionCounting()) || !sms.HasQueued())
        return;
    // Stopped here and not restarted by followCounting while m_wasCounting stays true. The
    // question comes back only after the counting ends and a new counted connection begins.
    m_timerSms.stop();
    TStatus& status = m_program.Data().Status();
    // While the question is open the live status knows a dialog is showing.
    const bool pending = status.QuestionPending();
    // The earlier value is restored afterwards rather than false, so a question already pending
    // elsewhere stays marked.
    status.SetQuestionPending(true);
    const DialogAnswer answer = AskYesNo(u"Ci sono "_s + QString::number(sms.QueuedCount()) +
                                         u" messaggini in coda!\r\rLi vuoi inviare adesso?"_s);
    status.SetQuestionPending(pending);
    if (answer == DialogAnswer::Yes) {
        // One error box per failed item, with its text; the SMS window, if open, then shows the
        // new queue.
        for (const auto& failed : sms.SendQueued())
            ShowErrorBox(failed.second);
        if (m_sms)
            m_sms->RebuildTree();
    }
}

TaxPropertiesContext ProgramWindows::propertiesContext()
{
    TaxPropertiesContext context;
    context.Taxations = &m_program.Taxations();
    context.Status = &m_program.Data().Status();
    // The names are read from the skins each time the callback runs.
    context.SkinNames = [this] {
        QStringList names;
        const TSkinItemsEx& skins = m_program.Skins().SkinsEx();
        for (int i = 0; i < skins.Count(); ++i)
            names << skins[i]->Nome();
        return names;
    };
    context.ChangeSkin = [this](const QString& name) { m_program.MainWindow().ChangeSkin(name); };
    context.ListChanged = [] { RebuildTaxChooserTree(); };
    return context;
}

MainWindowCommands ProgramWindows::Commands()
{
    // The callbacks capture this and are valid only while this object lives. Program replaces
    // close and timeSignal before handing them to the window.
    MainWindowCommands c;
    c.about = [this] { openAbout(); };
    c.taxChooser = [this] { openTaxChooser(); };
    c.statistics = [this] { openStatistics(); };
    c.help = [] { OpenHelp(u"index"_s); };
    c.sms = [this] { openSms(); };
    c.popup = [this] { openPopup(); };
    c.settings = [this] { openSettings(); };
    c.skinDesigner = [this] { openSkinDesigner(); };
    c.questionWindow = []() -> QWidget* { return OpenedTaxChooser(); };
    c.refreshTaxWindows = [this] {
        RefreshTaxChooser();
        m_dialWindows->RefreshDialWindow();
    };
    c.scheduleDisconnection = [this] { m_dialWindows->OpenScheduleDialog(); };
    return c;
}

bool ProgramWindows::BringDialWindowToFront()
{
    // False tells notifyRun the dial window is not visible, and it then arms the entry dial.
    if (!m_dialWindows->IsDialWindowVisible())
        return false;
    m_dialWindows->BringDialWindowToFront();
    return true;
}

} // namespace vestrel
