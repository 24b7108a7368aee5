#pragma once

#include <memory>

namespace vestrel {

class JobRunner;
class TDataShare;
class TTaxations;

// What the program does around a connection besides counting it, shared by the main window
// and the windowless `watch`: the time-limit watch runs while counting; when the connection
// comes online the dial window closes and the applications of the profile and the entry are
// started; when it has been logged the profile's applications that close on disconnection are
// closed and the stored tariffs are compared for it (the result is kept as the live status's
// LastComparison and shown as a notice). The comparison runs as a job on the event loop, after
// the state machine's action has returned; a newer connection's comparison replaces it.
// The data module owns it: it listens to the live status's OnCountingStarted and
// OnAfterConnectionLogged, and the data module calls OnlineReached once the listeners of
// OnConnected have run, so a window's own notices come first.
class ConnectionReactions {
public:
    ConnectionReactions(TDataShare& data, TTaxations& taxations);
    ~ConnectionReactions();
    ConnectionReactions(const ConnectionReactions&) = delete;
    ConnectionReactions& operator=(const ConnectionReactions&) = delete;

    void OnlineReached();
    void Logged();

private:
    TDataShare& m_data;
    TTaxations& m_taxations;
    std::unique_ptr<JobRunner> m_comparison;
};

} // namespace vestrel
