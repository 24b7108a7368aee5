#pragma once

#include "common/ProcessValues.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace vestrel {

class ExceptionReporter;
class VestrelApplication;
class TDataShare;
class TDataSkins;
class TSkinnedWindow;
class TDataStores;
class TDataUnits;
class TOnlyOne;
class TSettings;
class TTaxations;
class TfmMain;
class TrayBalloons;
class ProgramWindows;
class SmsStores;
class TMessenger;
class TConnectionChecks;
class TfmSetupSplash;

// The whole program of one process, created in the order the program needs: the balloons and the
// stores (not yet bound), the data module, the main window and the skins, then the instance
// check; a normal start binds the stores, chooses the profile and the tariff and starts the line
// monitor; the first show of the main window starts the timers and monitors.
class Program : public QObject {
public:
    // The program reports the errors escaping an event handler through `app`.
    explicit Program(VestrelApplication& app);
    ~Program() override;

    // The start in the given mode with the program's arguments (without the executable). False
    // when the process is to end at once (another copy runs, or the remover has done its work).
    // The installer's windows end the event loop when the installer ends.
    bool Start(TStartMode mode, const QStringList& arguments);

    // A close request from the menu, the window or the desktop session; true when the program
    // is closing.
    bool Close(bool sessionEnding);
    // True once a close went ahead (also one that came while the start was asking something).
    bool IsClosing() const { return m_closing; }
    // A save request of the desktop session (a checkpoint, or the first step of its end): every
    // store writes what it holds now; nothing stops.
    void SaveForSession();

    TfmMain& MainWindow() const { return *m_window; }
    TDataShare& Data() const { return *m_data; }
    TDataStores& Stores() const { return *m_stores; }
    TSettings& Settings() const;
    TTaxations& Taxations() const;
    TDataUnits& Log() const;
    TDataSkins& Skins() const;
    TSkinnedWindow& SkinnedMain() const { return *m_skinned; }
    SmsStores& Sms() const;
    TMessenger& Messenger() const;
    TConnectionChecks& Checks() const { return *m_checks; }
    TOnlyOne& Guard() const { return *m_guard; }

private:
    void createSharedObjects();
    void normalStart(const QStringList& arguments);
    void startSetup(const QStringList& arguments);
    void bindStores();
    void chooseProfile(const QStringList& arguments);
    void notifyRun(quint32 first, quint32 second);
    // Reports an error of the start, shows the blocking-error box and ends the process.
    [[noreturn]] void startFailed(const QString& error);

    VestrelApplication& m_app;
    std::unique_ptr<TrayBalloons> m_balloons;
    std::unique_ptr<TDataStores> m_stores;
    // Goes after the data module, whose counting watch calls it.
    std::unique_ptr<TConnectionChecks> m_checks;
    std::unique_ptr<TDataShare> m_data;
    std::unique_ptr<ExceptionReporter> m_reporter;
    std::unique_ptr<TfmMain> m_window;
    std::unique_ptr<TSkinnedWindow> m_skinned;
    std::unique_ptr<ProgramWindows> m_windows;
    std::unique_ptr<TOnlyOne> m_guard;
    std::unique_ptr<TfmSetupSplash> m_setup;
    bool m_closing = false;
};

} // namespace vestrel
