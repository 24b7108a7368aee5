#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace vestrel {

class ConnectionReactions;
class TAgenda;
class TAskHoldTimer;
class TCheckInternationalThread;
class TDataStores;
class TDialer;
class TDisconnection;
class TStartEntryDial;
class TTimeLimitWatch;
class TDataUnits;
class TMtxMatrixStatus;
class TPerformance;
class TProcessControl;
class TRasControl;
class TSettings;
class TStatus;
class TSysResource9x;
class TTapiControl;
class TTaxations;
class TWaveSounds;
struct TCallInfo;

// The shared data module, without widgets: it owns the state machine, the dial-up and line
// monitors, the live status, the question timer, the traffic and resource watchers, the
// launcher, the disconnection, time-limit and dialler logic and the calendar store, and routes
// their events. The logic stays where it belongs:
// the handlers only turn a monitor's report into the live status's data and one state-machine
// event. The reactions of the program that are no window's business live here too: what
// follows a connection (ConnectionReactions), the monthly free seconds at the change of day,
// the profile's start-up applications and the international-number check; windows and
// commands only listen.
class TDataShare : public QObject {
    Q_OBJECT
public:
    // The live status, the calendar and the sounds are the owner's stores.
    explicit TDataShare(TDataStores& stores, QObject* owner = nullptr);
    ~TDataShare() override;

    TDataStores& Stores() const { return m_stores; }
    TMtxMatrixStatus& Machine() const { return *m_machine; }
    TRasControl& Ras() const { return *m_ras; }
    TTapiControl& Tapi() const { return *m_tapi; }
    TStatus& Status() const { return m_status; }
    TAskHoldTimer& AskHold() const { return *m_askHold; }
    TPerformance& Performance() const { return *m_performance; }
    TSysResource9x& Resources() const { return *m_resources; }
    TProcessControl& Launcher() const { return *m_launcher; }
    TAgenda& Agenda() const { return m_agenda; }
    TDisconnection& Disconnection() const { return *m_disconnection; }
    TDialer& Dialer() const { return *m_dialer; }
    TTimeLimitWatch& TimeLimit() const { return *m_timeLimit; }
    TStartEntryDial& StartEntryDial() const { return *m_startEntryDial; }
    // The sound store, holding the built-in set until the application binds it to its file.
    TWaveSounds& WaveSounds() const { return m_waveSounds; }
    // The last failure of the dial-up service, as the dial-up monitor told it; every one is
    // also shown as a notice.
    const QString& LastRasFailure() const { return m_lastRasFailure; }

    // The periodic work of a normal run: the dial-up poll and the resource watch. On a machine
    // without any dial-up service it says so, once.
    void StartMonitoring();
    // From here on no worker delivers anything and no monitor polls.
    void BeginShutdown();

    // `watch` is told true when the counting of a connection starts and false when it stops;
    // the services armed per counted connection (time and version checks) hang on it.
    void AddCountingWatch(std::function<void(bool counting)> watch) { m_countingWatches.push_back(std::move(watch)); }

    // The end of the program's start-up: the profile's start-up applications are started and
    // the phonebook is searched once for international numbers (OnInternationalFound).
    void EndOfStartUp();

Q_SIGNALS:
    // A new day on the live status's clock, after the free seconds of a new month were given:
    // the daily work of other parts (the messenger's templates) hangs on it.
    void OnDayChanged(vestrel::TDataShare* sender);
    // A phonebook entry dials abroad. Raised on the user-interface thread while the search
    // waits, so a listener may ask the user modally.
    void OnInternationalFound(const QString& entry, const QString& number);

private:
    void wireMachine();
    void wireRas();
    void wireTapi();
    void wireTraffic();
    void tapiCallEnd();
    void takeCallNumber(const TCallInfo& call);

    TDataStores& m_stores;
    TSettings& m_settings;
    TAgenda& m_agenda;
    TStatus& m_status;
    TWaveSounds& m_waveSounds;
    std::unique_ptr<TMtxMatrixStatus> m_machine;
    std::unique_ptr<TRasControl> m_ras;
    std::unique_ptr<TTapiControl> m_tapi;
    std::unique_ptr<TAskHoldTimer> m_askHold;
    std::unique_ptr<TPerformance> m_performance;
    std::unique_ptr<TSysResource9x> m_resources;
    std::unique_ptr<TProcessControl> m_launcher;
    std::unique_ptr<TDisconnection> m_disconnection;
    std::unique_ptr<TDialer> m_dialer;
    std::unique_ptr<TTimeLimitWatch> m_timeLimit;
    std::unique_ptr<TStartEntryDial> m_startEntryDial;
    std::unique_ptr<ConnectionReactions> m_reactions;
    std::unique_ptr<TCheckInternationalThread> m_international;
    std::vector<std::function<void(bool)>> m_countingWatches;
    QString m_lastRasFailure;
    bool m_tapiEnding = false;
    bool m_noDialUpTold = false;
};

} // namespace vestrel
