/*
 * Builds and drives the program's floating window. The constructor creates the labels and progress
 * bar from the Labels table, the tool buttons from the Buttons table, the popup menu, the tray
 * icon and three timers, then lays them out from the skin design and connects every button, menu
 * item and tray gesture to a command. Most commands go through MainWindowCommands, which the owner
 * supplies later with SetCommands; each lambda reads the member when it runs, so an empty function
 * leaves its command inert. FirstActivation starts the timers and the monitoring, and the minimize
 * timer's endOfStartUp ends the start-up phase.
 */
#include "MainWindow.h"

#include "MainMenu.h"
#include "NotifyIcon.h"
#include "TrayBalloons.h"

#include "common/Notices.h"
#include "common/StringHelpers.h"
#include "common/Sounds.h"
#include "common/Timer.h"
#include "config/EntryItem.h"
#include "config/ProfileItem.h"
#include "config/Settings.h"
#include "monitor/DataShare.h"
#include "monitor/Dialer.h"
#include "monitor/DialerStart.h"
#include "monitor/Disconnection.h"
#include "monitor/InfoText.h"
#include "monitor/MatrixStatus.h"
#include "monitor/ProcessControl.h"
#include "monitor/RasControl.h"
#include "monitor/Status.h"
#include "platform/DialUpService.h"
#include "skins/MainWindowLayout.h"
#include "widgets/Forms.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QToolButton>
#include <QToolTip>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// One entry per figure label: its object name, tooltip and initial caption, as UTF-16 literals.
struct LabelDesign {
    const char16_t* name;
    const char16_t* hint;
    const char16_t* caption;
};

// createFigures makes one label from each entry and later looks them up by these names to fill
// FigureLabels.
constexpr LabelDesign Labels[] = {
    {u"lbTempoTrascorso", u"Tempo trascorso online", u"0.00.00"},
    {u"lbNumeroScatti", u"Numero scatti effettuati", u"0"},
    {u"lbVestrel", u"Vestrel!", u"-0.00.00"},
    {u"lbSpesa", u"Spesa in £", u"£ 0"},
    {u"LabelBytesTransmitted", u"Bytes trasmessi", u"0"},
    {u"LabelBytesReceived", u"Byte ricevuti", u"0"},
};

struct ButtonDesign {
    const char16_t* name;
    const char16_t* hint;
    // Commands whose windows come with later parts of the program are disabled until then.
    bool enabled;
};

// Every entry is enabled; Disconnetti and Popup are hidden right after creation instead.
constexpr ButtonDesign Buttons[] = {
    {u"SpeedButton1", u"Informazioni su...", true},
    {u"SpeedButton2", u"Chiudi", true},
    {u"SpeedButton3", u"Sms", true},
    {u"SpeedButtonDisconnetti", u"Disconnetti", true},
    {u"SpeedButton5", u"Segnale orario", true},
    {u"SpeedButtonPopup", u"Win Popup", true},
    {u"SpeedButton7", u"Statistiche", true},
    {u"SpeedButton4", u"Help", true},
    {u"SpeedButton8", u"Nascondi", true},
    {u"SpeedButtonRun", u"Lancia le applicazioni configurate con l'avvio manuale", true},
    {u"SpeedButtonStart", u"Avvio manuale del conteggio", true},
};

} // namespace

// m_figures starts empty and is replaced by createFigures once the labels exist.
TfmMain::TfmMain(const MainContext& context)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
      m_ctx(context), m_figures({}), m_menu(new MainMenu(this)), m_tray(new TNotifyIcon(this)),
      m_timerSystem(new Timer(this, u"TimerSystem"_s, 1000)),
      m_timerHideTask(new Timer(this, u"TimerHideTask"_s, 3000)),
      m_timerMinimize(new Timer(this, u"TimerMinimize"_s, 5000))
{
    setObjectName(u"fmMain"_s);
    setWindowTitle(u"Vestrel"_s);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // Figures and buttons must exist before wireCommands, whose Button lookups would otherwise
    // return nullptr.
    createFigures();
    createButtons();
    resize(MainWindowDesignSize());
    PlaceDesignLayout(this);
    wireCommands();
    m_tray->SetPopupMenu(m_menu);
    // The balloons ask for the tray geometry each time, so they follow the icon wherever it is.
    m_ctx.balloons.SetAnchor([this] { return m_tray->Geometry(); });
}

TfmMain::~TfmMain()
{
    // Timers are disabled first, then the status handlers are dropped if WireStatus connected
    // them.
    DisableOwnedTimers(this);
    if (m_statusWired)
        UnwireStatus();
}

void TfmMain::createFigures()
{
    for (const LabelDesign& d : Labels) {
        auto* label = new QLabel(QString::fromUtf16(d.caption), this);
        label->setObjectName(QString::fromUtf16(d.name));
        label->setToolTip(QString::fromUtf16(d.hint));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setAttribute(Qt::WA_TranslucentBackground);
        // A press on a figure drags the window like a press on its background.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_labels[label->objectName()] = label;
    }
    auto* panel = new QFrame(this);
    panel->setObjectName(u"pnProgress"_s);
    auto* bar = new QProgressBar(panel);
    bar->setObjectName(u"ProgressBar"_s);
    bar->setRange(0, 100);
    bar->setTextVisible(false);
    bar->setGeometry(0, 0, 100, 6);
    panel->resize(100, 6);
    // The lookups use names from Labels; renaming an entry there would pass nullptr here.
    m_figures = FigureLabels({Label(u"lbTempoTrascorso"_s), Label(u"lbNumeroScatti"_s), Label(u"lbVestrel"_s),
                              Label(u"lbSpesa"_s), Label(u"LabelBytesTransmitted"_s),
                              Label(u"LabelBytesReceived"_s), bar, panel});
}

void TfmMain::createButtons()
{
    for (const ButtonDesign& d : Buttons) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromUtf16(d.name));
        button->setToolTip(QString::fromUtf16(d.hint));
        button->setAutoRaise(true);
        button->setEnabled(d.enabled);
        button->setFocusPolicy(Qt::NoFocus);
        m_buttons[button->objectName()] = button;
    }
    // These two appear only with state: Disconnetti when counting starts, Popup when the messenger
    // can deliver.
    Button(u"SpeedButtonDisconnetti"_s)->hide();
    Button(u"SpeedButtonPopup"_s)->hide();
}

QLabel* TfmMain::Label(const QString& name) const
{
    const auto found = m_labels.find(name);
    return found == m_labels.end() ? nullptr : found->second;
}

QAbstractButton* TfmMain::Button(const QString& name) const
{
    const auto found = m_buttons.find(name);
    return found == m_buttons.end() ? nullptr : found->second;
}

// \r separates the lines of the notice, as in the other balloon texts.
QString NoManualApplicationsNotice()
{
    return u"Nessuna applicazione è configurata per l'avvio manuale.\r"_s
           u"Aggiungila in Impostazioni -> Sistema -> Applicazioni, con Avvia \"manualmente\""_s;
}

void TfmMain::wireCommands()
{
    // Connects a button's clicked signal to a command, which is moved into the slot.
    const auto onButton = [this](const QString& name, std::function<void()> command) {
        QObject::connect(Button(name), &QAbstractButton::clicked, this, [command = std::move(command)] { command(); });
    };
    // Without a close command the window closes itself, which reaches closeEvent and is accepted
    // there.
    const auto closeApp = [this] {
        if (m_commands.close)
            m_commands.close();
        else
            close();
    };
    const auto about = [this] {
        if (m_commands.about)
            m_commands.about();
    };
    const auto runManual = [this] {
        // The profile is read at click time, so it follows profile changes made after wiring.
        TProfileItem* profile = m_ctx.data.Status().Profile();
        // A button that seems to do nothing would leave the user guessing.
        if (!profile || TProcessControl::CountOfKind(profile->Applications(), rkManual) == 0) {
            ShowNotice(Balloon::Notice, NoManualApplicationsNotice());
            return;
        }
        // Only applications of the manual kind are started.
        m_ctx.data.Launcher().StartAllOfKind(profile->Applications(), rkManual);
    };
    onButton(u"SpeedButton1"_s, about);
    onButton(u"SpeedButton2"_s, closeApp);
    onButton(u"SpeedButtonDisconnetti"_s, [this] { Disconnect(); });
    onButton(u"SpeedButton8"_s, [this] { ToggleHidden(); });
    onButton(u"SpeedButtonRun"_s, runManual);
    onButton(u"SpeedButtonStart"_s, [this] { Start(); });
    const auto statistics = [this] {
        if (m_commands.statistics)
            m_commands.statistics();
    };
    onButton(u"SpeedButton7"_s, statistics);
    const auto timeSignal = [this] {
        if (m_commands.timeSignal)
            m_commands.timeSignal();
    };
    onButton(u"SpeedButton5"_s, timeSignal);
    // The same lambda is copied into the button and the menu item, so both run one command.
    m_menu->OnCommand(u"MenuSegnaleOrario"_s, timeSignal);
    const auto help = [this] {
        if (m_commands.help)
            m_commands.help();
    };
    onButton(u"SpeedButton4"_s, help);
    m_menu->OnCommand(u"MenuItem20"_s, help);
    const auto sms = [this] {
        if (m_commands.sms)
            m_commands.sms();
    };
    onButton(u"SpeedButton3"_s, sms);
    m_menu->OnCommand(u"MenuItem5"_s, sms);
    m_menu->OnCommand(u"MenuItem8"_s, statistics);
    const auto popup = [this] {
        if (m_commands.popup)
            m_commands.popup();
    };
    onButton(u"SpeedButtonPopup"_s, popup);
    m_menu->OnCommand(u"MenuWinPopup"_s, popup);
    m_menu->OnCommand(u"MenuImpostazioni"_s, [this] {
        if (m_commands.settings)
            m_commands.settings();
    });

    // Esci in the menu takes the same path as the close button.
    m_menu->OnCommand(u"MenuItem1"_s, closeApp);
    m_menu->OnCommand(u"MenuNascondi"_s, [this] { ToggleHidden(); });
    m_menu->OnCommand(u"MenuItem9"_s, [this] {
        if (m_commands.taxChooser)
            m_commands.taxChooser();
    });
    m_menu->OnCommand(u"MenuStart"_s, [this] { Start(); });
    m_menu->OnCommand(u"MenuDisconnetti"_s, [this] { Disconnect(); });
    m_menu->OnCommand(u"MenuIndirizzoIP"_s, [this] { CopyIp(); });
    m_menu->OnCommand(u"MenuDisconnettiAlle"_s, [this] {
        if (m_commands.scheduleDisconnection)
            m_commands.scheduleDisconnection();
    });
    m_menu->OnCommand(u"MenuItem21"_s, about);
    // The items are refreshed each time the menu opens rather than on every status change.
    QObject::connect(m_menu, &QMenu::aboutToShow, this, [this] { UpdateMenu(); });

    // A single click shows the current information text as a balloon; a double click toggles
    // hiding.
    m_tray->OnClick = [this] {
        ShowNotice(Balloon::Notice, InfoText(m_ctx.data, m_ctx.settings, m_ctx.log));
    };
    m_tray->OnDblClick = [this] { ToggleHidden(); };
    m_tray->OnMouseMove = [this] { trayMouseMove(); };

    // The hide-task timer re-adds the tray icon on every timeout; the minimize timer ends the
    // start-up.
    QObject::connect(m_timerSystem, &Timer::timeout, this, [this] { systemTick(); });
    QObject::connect(m_timerHideTask, &Timer::timeout, this, [this] { m_tray->AddAgain(); });
    QObject::connect(m_timerMinimize, &Timer::timeout, this, [this] { endOfStartUp(); });
}

void TfmMain::UpdateMenu()
{
    const TStatus& status = m_ctx.data.Status();
    // The dialing and counting flags choose the item group, and the IP gives the copy caption.
    m_menu->Apply(VisibilityFor(status.IsRasDialCounting(), status.IsConnectionCounting(), m_messengerActive, status.DinamicIP()));
}

void TfmMain::ShowMessengerEntries(bool available)
{
    // Stored so that later UpdateMenu calls keep the Popup item in step with the button.
    m_messengerActive = available;
    Button(u"SpeedButtonPopup"_s)->setVisible(available);
    UpdateMenu();
}

void TfmMain::ShowTrayIcon()
{
    m_tray->SetIcon(FishIcon(m_bandFish));
    m_tray->SetIconVisible(true);
}

void TfmMain::ConfigureBalloons()
{
    // Without a profile the balloons keep their current configuration.
    if (const TProfileItem* profile = m_ctx.data.Status().Profile())
        m_ctx.balloons.Configure(profile->TrayHintPause());
}

void TfmMain::ShowStoredFigures()
{
    // The drag hint becomes the window's own tooltip, which HintAt falls back to.
    setToolTip(ScreenLines(u"Per posizionare la finestra cliccare il tasto sinistro del mouse\r"_s +
                           u"e spostarla dove si desidera: la posizione sarà memorizzata"_s));
    m_figures.ShowStored(m_ctx.data.Status());
}

void TfmMain::BuildConnectionsMenu()
{
    QStringList phonebook;
    m_ctx.data.Ras().GetRasEntries(phonebook);
    // Each phonebook entry is passed to the settings' entry list with the RAS kind before the menu
    // is built.
    for (const QString& entry : phonebook)
        m_ctx.settings.Entrys().FindOrAdd(entry, keRAS);
    const TProfileItem* profile = m_ctx.data.Status().Profile();
    // Without a profile no start entry is moved to the top.
    m_menu->BuildConnections(ConnectionsMenuEntries(phonebook, profile ? profile->RasStartEntry() : QString()),
                             [this](const QString& entry) { m_ctx.data.Dialer().DialFromMenu(entry); });
}

void TfmMain::Start()
{
    TStatus& status = m_ctx.data.Status();
    // A running count ignores further starts.
    if (status.IsConnectionCounting())
        return;
    // Without an entry name the count is recorded under the manual-start key.
    if (!status.HasEntryName())
        status.SetEntryName(ManualStartKey());
    m_ctx.data.Machine().SendMtxEvent(TMtxEvent::ManualStart);
}

void TfmMain::ToggleHidden()
{
    // The profile's force-hide flag is stored first, so OnPreCountingStarted leaves a window the
    // user hid hidden.
    const bool hidden = !m_hidden;
    if (TProfileItem* profile = m_ctx.data.Status().Profile())
        profile->SetForceHide(hidden);
    ApplyHidden(hidden);
}

void TfmMain::ApplyHidden(bool hidden)
{
    // Repeated requests are ignored, which also keeps the window flags from being changed
    // needlessly.
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    m_menu->SetHidden(hidden);
    if (hidden && !m_tray->AreaAvailable()) {
        // Nothing would be left on screen to bring the window back: it goes to the taskbar
        // instead, which a tool window has no entry in.
        setWindowFlag(Qt::Tool, false);
        showMinimized();
    } else if (hidden) {
        showMinimized();
        hide();
    } else {
        // Restores the tool flag that the taskbar case removed; changing window flags hides the
        // window, so show follows.
        if (!windowFlags().testFlag(Qt::Tool))
            setWindowFlag(Qt::Tool, true);
        show();
        showNormal();
    }
}

void TfmMain::ShowOnWakeUp()
{
    ApplyHidden(false);
    // Also a window the desktop minimised, or one left behind the others.
    BringToForeground(this);
}

void TfmMain::CopyIp()
{
    // The IP is copied even when it is empty; the menu item is hidden in that case.
    QGuiApplication::clipboard()->setText(m_ctx.data.Status().DinamicIP());
    PlayEvent(u"MsgBack"_s);
}

void TfmMain::Disconnect()
{
    // The window is repainted before StopConnection runs.
    repaint();
    m_ctx.data.Disconnection().StopConnection(true);
}

void TfmMain::FirstActivation()
{
    // Only the first call acts; later activations return at once.
    if (m_activated)
        return;
    m_activated = true;
    repaint();
    // The timers start before the monitoring and the start-entry dial.
    m_timerSystem->start();
    m_timerHideTask->start();
    m_timerMinimize->start();
    m_ctx.data.StartMonitoring();
    m_ctx.data.StartEntryDial().Arm();
}

void TfmMain::systemTick()
{
    // While a question waits, each tick pulls the asking window forward: the active modal one,
    // else the command's question window, else this window.
    if (m_ctx.data.Status().QuestionPending()) {
        QWidget* question = QApplication::activeModalWidget();
        if (!question && m_commands.questionWindow)
            question = m_commands.questionWindow();
        BringToForeground(question ? question : this);
    }
    // Restores the band fish on the tick after a mouse move over the tray made it transparent.
    if (m_shownFish == Fish::Transparent)
        setBandFish(m_bandFish);
}

void TfmMain::trayMouseMove()
{
    // Only the first move after a tick changes the icon; m_shownFish remembers that it is
    // transparent.
    if (m_shownFish == Fish::Transparent)
        return;
    m_shownFish = Fish::Transparent;
    m_tray->SetIcon(FishIcon(Fish::Transparent));
}

void TfmMain::setBandFish(Fish fish)
{
    // Setting both the band fish and the shown fish ends any transparent state.
    m_bandFish = fish;
    m_shownFish = fish;
    m_tray->SetIcon(FishIcon(fish));
}

void TfmMain::endOfStartUp()
{
    // Stopped so that the start-up ends only once.
    m_timerMinimize->stop();
    TStatus& status = m_ctx.data.Status();
    TProfileItem* profile = status.Profile();
    // Auto-hide applies only when a profile exists and no count has started yet.
    if (!status.HasStartTick() && profile)
        ApplyHidden(profile->AutoHide());
    m_ctx.data.EndOfStartUp();
    // From here band and tariff changes announce themselves with balloons.
    m_startUpPhase = false;
}

QString TfmMain::HintAt(const QPoint& pos) const
{
    // The figures let the mouse through to the window, for dragging; their hints are found here.
    for (const auto& [name, label] : m_labels)
        if (label->isVisible() && label->geometry().contains(pos))
            return label->toolTip();
    // Next comes a child with its own tooltip, such as a button, else the window's drag hint.
    if (const QWidget* child = childAt(pos); child && !child->toolTip().isEmpty())
        return child->toolTip();
    return toolTip();
}

bool TfmMain::event(QEvent* event)
{
    // Only tooltip events are handled here; all others go to QWidget.
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString hint = HintAt(help->pos());
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), hint, this);
    // The event is handled even when no hint is shown, so Qt adds no tooltip of its own.
    return true;
}

void TfmMain::mousePressEvent(QMouseEvent* event)
{
    // Other buttons do not drag; the context menu comes from contextMenuEvent.
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    // The press offset inside the window keeps it in place under the cursor: a press at (10,5)
    // followed by a global move to (300,200) puts the window at (290,195).
    m_dragOrigin = event->position().toPoint();
    setCursor(Qt::SizeAllCursor);
}

void TfmMain::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        move(event->globalPosition().toPoint() - m_dragOrigin);
}

void TfmMain::mouseReleaseEvent(QMouseEvent*)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    unsetCursor();
    // Stores the new place once a drag ends.
    rememberSkinPosition();
}

void TfmMain::keyPressEvent(QKeyEvent* event)
{
    // Shift shows the move cursor; any key release resets it.
    if (event->key() == Qt::Key_Shift)
        setCursor(Qt::SizeAllCursor);
    QWidget::keyPressEvent(event);
}

void TfmMain::keyReleaseEvent(QKeyEvent* event)
{
    unsetCursor();
    QWidget::keyReleaseEvent(event);
}

void TfmMain::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu opens at the cursor; aboutToShow refreshes its items first.
    m_menu->popup(event->globalPos());
}

// A close command that returns false keeps the window open; without one the close is accepted.
void TfmMain::closeEvent(QCloseEvent* event)
{
    // Also the application's own quit asks the window: it closes once the program does.
    if (m_commands.close && !m_commands.close())
        event->ignore();
    else
        event->accept();
}

} // namespace vestrel
