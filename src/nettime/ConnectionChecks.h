#pragma once

#include <memory>

namespace vestrel {

class TDataShare;
class TSettings;
class TTimeCheck;
class TVersionCheck;

// The checks a counted connection arms once, in the windowed program and in `vestrel-cli watch`
// alike: the network time (TimerCheckTime, about 40 seconds in) and the announcements and
// versions (TimerCheckAnnounce, about 70 seconds in). Both timers run from the start of the
// counting to its end.
class TConnectionChecks {
public:
    TConnectionChecks(TSettings& settings, TDataShare& data);
    ~TConnectionChecks();
    TConnectionChecks(const TConnectionChecks&) = delete;
    TConnectionChecks& operator=(const TConnectionChecks&) = delete;

    TTimeCheck& Time() const { return *m_time; }
    TVersionCheck& Version() const { return *m_version; }

    // From here on the time client hands nothing back.
    void BeginShutdown();

private:
    std::unique_ptr<TTimeCheck> m_time;
    std::unique_ptr<TVersionCheck> m_version;
};

} // namespace vestrel
