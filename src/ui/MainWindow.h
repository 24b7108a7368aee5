#pragma once

#include "FigureLabels.h"
#include "widgets/FishIcons.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QAbstractButton;
class QLabel;

namespace vestrel {

struct SkinChangeHooks;
class MainMenu;
class TDataShare;
class TSkinnedWindow;
class TDataUnits;
class TNotifyIcon;
class TSettings;
class TTaxations;
class TTaxItem;
class Timer;
class TrayBalloons;

// What the main window shows and commands; none is owned.
struct MainContext {
    TDataShare& data;
    TSettings& settings;
    TTaxations& taxations;
    TDataUnits& log;
    TrayBalloons& balloons;
};

// The windows the main window opens, provided by their own parts of the program. An empty
// function leaves its command doing nothing.
struct MainWindowCommands {
    std::function<void()> about;
    std::function<void()> taxChooser;
    // The modeless window that asks the pending question (the tariff chooser), or nullptr.
    std::function<QWidget*()> questionWindow;
    std::function<void()> refreshTaxWindows;
    std::function<void()> scheduleDisconnection;
    std::function<void()> statistics;
    // The network time check (the menu item and the clock button).
    std::function<void()> timeSignal;
    std::function<void()> help;
    std::function<void()> sms;
    // The popup messenger's window.
    std::function<void()> popup;
    // "&Impostazioni...".
    std::function<void()> settings;
    std::function<void()> skinDesigner;
    // The close request; false keeps the program open.
    std::function<bool()> close;
};

// The notice of the ▶▶ button when the profile has no application to start by hand.
QString NoManualApplicationsNotice();

// The program's floating window ("fmMain"): borderless, on top of the others, without a taskbar
// entry; the figures of the running connection, the buttons and popup menu, the tray icon, and
// the reactions to the live status. Dragged by the left button anywhere on it.
class TfmMain : public QWidget {
public:
    explicit TfmMain(const MainContext& context);
    ~TfmMain() override;

    void SetCommands(MainWindowCommands commands) { m_commands = std::move(commands); }
    void SetSkins(TSkinnedWindow* skins) { m_skins = skins; }

    // The start-up steps that belong to the window (in the program's order).
    void ShowTrayIcon();
    void ConfigureBalloons();
    void ShowStoredFigures();
    void BuildConnectionsMenu();
    void BuildSkinsMenu();
    void WireStatus();
    // The live status forgets this window's handlers (the window goes before the data module).
    void UnwireStatus();
    // The skin store's events: the built-in skins when it is empty, the labels after a change.
    void WireSkins();
    // The first activation: the timers, the monitors and the start-entry dial.
    void FirstActivation();
    bool StartUpPhase() const { return m_startUpPhase; }

    // Commands.
    void Start();
    void ToggleHidden();
    void ApplyHidden(bool hidden);
    // A second start of the program: the window comes back and to the front, however it was
    // hidden.
    void ShowOnWakeUp();
    bool IsHiddenByUser() const { return m_hidden; }
    void CopyIp();
    void Disconnect();
    // Which skin the window wears: the tariff's, else the profile's.
    void ApplyCurrentSkin();
    // A skin chosen by the user (the skin menu, a tariff's properties): it becomes the profile's
    // and is worn at once.
    void ChangeSkin(const QString& name);
    // The same for a skin that was changed: applied afresh even when worn.
    void ReapplySkin(const QString& name);

    MainMenu& Menu() const { return *m_menu; }
    TNotifyIcon& Tray() const { return *m_tray; }
    FigureLabels& Figures() { return m_figures; }
    QLabel* Label(const QString& name) const;
    QAbstractButton* Button(const QString& name) const;
    Fish BandFish() const { return m_bandFish; }
    Fish ShownFish() const { return m_shownFish; }
    Timer* SystemTimer() const { return m_timerSystem; }
    Timer* MinimizeTimer() const { return m_timerMinimize; }
    // Refreshes the popup menu's items from the state of the connection.
    void UpdateMenu();
    // The messenger's menu item and button are offered only when it can deliver.
    void ShowMessengerEntries(bool available);
    // The hint shown where the mouse rests: a figure's own, else the window's drag hint.
    QString HintAt(const QPoint& pos) const;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void createFigures();
    void createButtons();
    void wireCommands();
    void systemTick();
    void endOfStartUp();
    void setBandFish(Fish fish);
    void rememberSkinPosition();
    SkinChangeHooks skinHooks();
    void trayMouseMove();
    void onDayChanged();
    void onTaxChanged(TTaxItem* previous);
    void onConnected();
    void onConnectionLogged();

    MainContext m_ctx;
    MainWindowCommands m_commands;
    TSkinnedWindow* m_skins = nullptr;
    std::map<QString, QLabel*> m_labels;
    std::map<QString, QAbstractButton*> m_buttons;
    FigureLabels m_figures;
    MainMenu* m_menu;
    TNotifyIcon* m_tray;
    Timer* m_timerSystem;
    Timer* m_timerHideTask;
    Timer* m_timerMinimize;
    bool m_statusWired = false;

    bool m_hidden = false;
    bool m_dragging = false;
    QPoint m_dragOrigin;
    QString m_lastBandText;
    bool m_redrawBytes = false;
    bool m_startUpPhase = true;
    bool m_messengerActive = false;
    bool m_activated = false;
    Fish m_bandFish = Fish::Green;
    Fish m_shownFish = Fish::Green;
};

} // namespace vestrel
