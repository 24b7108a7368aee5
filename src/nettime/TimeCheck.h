#pragma once

#include "common/DateTime.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace vestrel {

class TDataShare;
class TInternetTime;
class TSettings;
class TStatus;
class Timer;

// The data module's side of the network time: the client `InternetTimeControl`, the timer
// `TimerCheckTime` that checks once about 40 seconds into every counted connection, and the
// handlers that show the notices, ask, and correct the system clock without making the counted
// connection's elapsed time jump.
class TTimeCheck : public QObject {
public:
    static constexpr int CheckTimeIntervalMs = 40000;

    TTimeCheck(TSettings& settings, TStatus& status, QObject* owner = nullptr);
    ~TTimeCheck() override;

    TInternetTime& InternetTimeControl() const { return *m_client; }
    Timer& TimerCheckTime() const { return *m_timerCheckTime; }

    // Arms TimerCheckTime while `data` counts a connection.
    void Watch(TDataShare& data);
    // The current UTC time used for the correction; tests put their own in.
    void SetUtcClock(std::function<TDateTime()> clock);

    // The menu item "Segnale orario" and the clock button: asks to connect when offline, then
    // checks against the settings' TimeServer.
    void CheckNow();
    // The timer's tick: once per counted connection, when online, checks if AutoTimeCheck is on.
    void CheckTimeTick();

    // Replaces the setting AutoTimeCheck for this object (the command line's --yes and --no).
    void SetAutomatic(std::optional<bool> automatic) { m_automatic = automatic; }

    // The handlers of InternetTimeControl.
    // False only when a correction was due and the clock could not be set.
    bool ReceiveTime(TDateTime deltaTime);
    // Sets the clock to the current UTC time + `delta`; false when it could not be set.
    bool ChangeTime(TDateTime delta);
    // The last correction tried could not set the clock.
    bool LastChangeFailed() const { return m_lastChangeFailed; }

private:
    TSettings& m_settings;
    TStatus& m_status;
    std::unique_ptr<TInternetTime> m_client;
    std::unique_ptr<Timer> m_timerCheckTime;
    std::function<TDateTime()> m_utcNow;
    std::optional<bool> m_automatic;
    bool m_lastChangeFailed = false;
};

} // namespace vestrel
