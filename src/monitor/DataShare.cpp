/*
 * Builds the monitors and logic objects of a session and turns their callbacks into live-status
 * updates and state-machine events. The constructor wires the machine, dial-up, line and traffic
 * callbacks, then creates the connection reactions and forwards day changes. StartMonitoring
 * starts polling, and EndOfStartUp launches start-up applications and the international-number
 * search. BeginShutdown, also run by the destructor, stops the workers and polling. The status is
 * not owned, so the destructor detaches every pointer and connection it gave the status.
 */
#include "DataShare.h"

#include "DataStores.h"

#include "AskHoldTimer.h"
#include "CheckInternationalThread.h"
#include "ConnectionReactions.h"
#include "Dialer.h"
#include "DialerStart.h"
#include "Disconnection.h"
#include "TimeLimitWatch.h"
#include "MatrixStatus.h"
#include "Performance.h"
#include "ProcessControl.h"
#include "RasControl.h"
#include "Status.h"
#include "SysResource9x.h"
#include "TapiControl.h"

#include "common/Notices.h"
#include "config/ProfileItem.h"
#include "config/Settings.h"
#include "platform/DialUpService.h"
#include "services/WaveSounds.h"
#include "tariff/Agenda.h"
#include "tariff/Taxations.h"

#include <limits>
#include <memory>
#include <utility>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {
// The status keeps 32-bit byte counts; a larger count stays at the largest it can hold.
quint32 clamped(quint64 value)
{
    // For example, 5,000,000,000 becomes 4,294,967,295.
    return quint32(std::min<quint64>(value, std::numeric_limits<quint32>::max()));
}
} // namespace

// Members are built in the header's declaration order, which puts the machine, dial-up monitor and
// disconnection before the objects that take references to them.
TDataShare::TDataShare(TDataStores& stores, QObject* owner)
    : QObject(owner), m_stores(stores), m_settings(stores.Settings()), m_agenda(stores.Agenda()),
      m_status(stores.Status()), m_waveSounds(stores.WaveSounds()), m_machine(std::make_unique<TMtxMatrixStatus>()),
      m_ras(std::make_unique<TRasControl>()), m_tapi(std::make_unique<TTapiControl>()),
      m_askHold(std::make_unique<TAskHoldTimer>(*m_machine)), m_performance(std::make_unique<TPerformance>()),
      m_resources(std::make_unique<TSysResource9x>()), m_launcher(std::make_unique<TProcessControl>()),
      m_disconnection(std::make_unique<TDisconnection>(*m_machine, *m_ras)),
      m_dialer(std::make_unique<TDialer>(m_status, *m_machine, *m_ras, *m_disconnection)),
      m_timeLimit(std::make_unique<TTimeLimitWatch>(m_status, *m_disconnection)),
      m_startEntryDial(std::make_unique<TStartEntryDial>(m_status, *m_ras, *m_dialer))
{
    setObjectName(u"DataShare"_s);
    // The status gets raw pointers; the destructor clears them because the status outlives this
    // object.
    m_status.SetPerformance(m_performance.get());
    m_machine->SetEnableDebug(false);
    m_status.SetMachine(m_machine.get());
    wireMachine();
    wireRas();
    wireTapi();
    wireTraffic();
    m_resources->SetLimit(7);
    m_resources->OnLowResource = [](TSysResource9x* sender, int, int, int) {
        ShowLowResourceNotice(*sender);
    };
    // Created after the wiring, but only the online handler uses it, and that can fire only once
    // polling runs.
    m_reactions = std::make_unique<ConnectionReactions>(*this, stores.Taxations());
    // The free seconds of a new month are given before anyone hears of the new day.
    connect(&m_status, &TStatus::OnDayChanged, this, [this] {
        m_stores.Taxations().UpdateMonthlyBonuses();
        Q_EMIT OnDayChanged(this);
    });
}

TDataShare::~TDataShare()
{
    // Stops the international search before its thread object is destroyed on the next line.
    BeginShutdown();
    m_international.reset();
    // The status outlives the data module in the stores' owner.
    m_status.disconnect(this);
    m_status.SetPerformance(nullptr);
    m_status.SetMachine(nullptr);
}

void TDataShare::StartMonitoring()
{
    // The flag limits the notice to one per data module, however often monitoring is started.
    if (!m_noDialUpTold && !platform::DialUpService::instance().available()) {
        m_noDialUpTold = true;
        ShowNotice(Balloon::Notice,
                   u"Nessun servizio di connessione remota trovato: Vestrel conterà gli avvii "
                   u"manuali e le chiamate sulla linea"_s);
    }
    m_ras->SetCheckBusy(true);
    m_resources->SetActive(true);
}

void TDataShare::EndOfStartUp()
{
    if (TProfileItem* profile = m_status.Profile())
        m_launcher->StartAllOfKind(profile->Applications(), rkStartUp);
    // The callback emits OnInternationalFound for each entry the search reports.
    m_international = std::make_unique<TCheckInternationalThread>(
        platform::DialUpService::instance(), m_settings.InternationalPrefix(),
        [this](const QString& entry, const QString& number) { Q_EMIT OnInternationalFound(entry, number); });
    m_international->Start();
}

void TDataShare::BeginShutdown()
{
    if (m_international)
        m_international->Stop();
    m_ras->SetCheckBusy(false);
    m_launcher->BeginShutdown();
    m_waveSounds.BeginShutdown();
}

void TDataShare::wireMachine()
{
    TStatus& status = m_status;
    // Watches are told after the status has changed, so they see the new counting state.
    m_machine->OnStartCounting = [this, &status](TMtxMatrixStatus*) {
        status.StartCounting();
        for (const auto& watch : m_countingWatches)
            watch(true);
    };
    m_machine->OnStartPreCounting = [&status](TMtxMatrixStatus*) { status.StartPreCounting(true); };
    m_machine->OnStopCounting = [this, &status](TMtxMatrixStatus*) {
        status.StopCounting();
        for (const auto& watch : m_countingWatches)
            watch(false);
    };
    m_machine->OnResponding = [&status](TMtxMatrixStatus*) { status.Responding(); };
    // Any change refreshes the dialler; entering Idle clears the counters and entering Ask starts
    // the question timer.
    m_machine->OnChangeState = [this](TMtxMatrixStatus* machine, TMtxState, TMtxEvent) {
        m_dialer->ShowMachineState();
        if (machine->State() == TMtxState::Idle)
            m_status.ResetCounters();
        else if (machine->State() == TMtxState::Ask)
            m_askHold->Start();
    };
    m_askHold->OnQuestionPending = [&status](bool pending) { status.SetQuestionPending(pending); };
}

void TDataShare::wireRas()
{
    TRasControl& ras = *m_ras;
    TStatus& status = m_status;
    ras.OnRasDialing = [this](TRasControl*) { m_machine->SendMtxEvent(TMtxEvent::RasDialing); };
    ras.OnRasConnecting = [this, &status](TRasControl* r) {
        m_performance->SetActiveRAS(true);
        // A name or number already set, such as one from our own dialler, is kept; the number is
        // read from the phonebook only for a known dial-up entry.
        if (status.EntryName().trimmed().isEmpty())
            status.SetEntryName(r->ActiveConnectionName());
        if (status.DialingNumber().trimmed().isEmpty() && r->IsRasEntry(status.EntryName()))
            status.SetDialingNumber(r->EntryPhoneNumber(status.EntryName()));
        m_machine->SendMtxEvent(TMtxEvent::RasConnecting);
    };
    ras.OnRasOnLine = [this, &status](TRasControl* r) {
        m_machine->SendMtxEvent(TMtxEvent::RasConnected);
        // A connection seen only once it is up (its set-up passed between two polls) is read
        // from here on; one read since connecting goes on as it is.
        m_performance->SetActiveRAS(true);
        status.SetEntryName(r->ActiveConnectionName());
        status.SetDinamicIP(r->ConnectionIPAddress(status.EntryName()));
        if (status.DialingNumber().trimmed().isEmpty())
            status.SetDialingNumber(r->EntryPhoneNumber(status.EntryName()));
        // The count started a moment ago was saved without its name, and a connection without
        // one is not recovered after a crash: the name goes to the file at once.
        status.SaveNow();
        // Raised on behalf of the status here, once the name, address and number are set.
        Q_EMIT status.OnConnected(&status);
        // After every listener: the applications' notice follows the window's own.
        m_reactions->OnlineReached();
    };
    ras.OnRasOffLine = [this](TRasControl*) { m_machine->SendMtxEvent(TMtxEvent::RasIdle); };
    ras.OnRasError = [this, &status](TRasControl*, int anError, int lastState) {
        status.SetLastRasFailure(anError, lastState);
        m_dialer->DialError(anError, lastState);
        // An error while our own dial is in progress is settled by the status; otherwise the
        // machine receives the error event.
        if (m_machine->IsMtxState(TMtxState::RasDialing))
            status.ResolveRasFailure();
        else
            m_machine->SendMtxEvent(TMtxEvent::RasError);
    };
    // A busy line returns the machine to idle before the dialler reacts, for example to redial.
    ras.OnRasLineBusy = [this](TRasControl*) {
        m_machine->SendMtxEvent(TMtxEvent::RasIdle);
        m_dialer->LineBusy();
    };
    ras.OnRasEvent = [this](TRasControl*, const QString& description) { m_dialer->DialProgress(description); };
    // A dial-up operation that failed returned its empty result; the user learns why.
    connect(&ras, &TRasControl::OnRasFailure, this, [this](const QString& text) {
        m_lastRasFailure = text;
        ShowNotice(Balloon::Notice, text);
    });
    ras.OnRasChangeConnectionsNumber = [](TRasControl* r) {
        // A single connection raises no notice; only two or more do.
        if (r->ConnectionsCount() > 1)
            ShowNotice(Balloon::Notice,
                       u"Peccato... Vestrel ha rilevato la presenza di connessioni RAS multiple ["_s +
                           QString::number(r->ConnectionsCount()) +
                           u"] \rma non è ancora in grado di gestirne il costo! :("_s);
    };
}

// A number already known is kept. The entry name becomes the called number whenever the current
// name is not a dial-up entry, including when it is empty.
void TDataShare::takeCallNumber(const TCallInfo& call)
{
    if (m_status.DialingNumber().trimmed().isEmpty())
        m_status.SetDialingNumber(call.CallNumber);
    if (!m_ras->IsRasEntry(m_status.EntryName()))
        m_status.SetEntryName(call.CallNumber.trimmed());
}

void TDataShare::wireTapi()
{
    TTapiControl& tapi = *m_tapi;
    // The line being watched, as the monitor opened it.
    const auto device = [this] {
        const auto monitored = m_tapi->MonitoredDevice();
        return monitored ? monitored->Name : m_settings.DeviceName();
    };
    // A call ends twice (disconnected, then idle): its end is told once.
    auto callOpen = std::make_shared<bool>(false);
    // The flag is shared through a pointer because each handler holds its own copy of the
    // captures.
    tapi.OnDialing = [this, device, callOpen](TTapiControl*, const TCallInfo& call) {
        *callOpen = true;
        takeCallNumber(call);
        m_machine->SendMtxEvent(TMtxEvent::TapiDialing);
        ShowNotice(Balloon::Notice, u"Selezione dispositivo TAPI "_s + device() + u" in corso..."_s);
    };
    tapi.OnConnected = [this, callOpen](TTapiControl*, const TCallInfo& call) {
        *callOpen = true;
        // Without full line monitoring, only a call we are dialling moves the machine; other calls
        // still record their application, number and rate.
        if (m_settings.FullTapiMonitor() || m_machine->IsMtxState(TMtxState::TapiDialing))
            m_machine->SendMtxEvent(TMtxEvent::TapiConnected);
        m_status.SetAppName(call.AppName);
        takeCallNumber(call);
        if (call.Rate > 0)
            m_status.SetCallRate(call.Rate);
    };
    tapi.OnDisconnected = [this, device, callOpen](TTapiControl*, const TCallInfo&) {
        tapiCallEnd();
        // exchange clears the flag and returns its old value, so only the first end of an open
        // call shows the notice.
        if (std::exchange(*callOpen, false))
            ShowNotice(Balloon::Notice, u"Disconnessione dispositivo TAPI "_s + device());
    };
    tapi.OnError = [this](TTapiControl*, const QString&) { tapiCallEnd(); };
}

// The end of a call; a second end reported while the first is handled is ignored.
void TDataShare::tapiCallEnd()
{
    // Guards against re-entry when resolving or sending the event leads to another end report.
    if (m_tapiEnding)
        return;
    m_tapiEnding = true;
    // The destructor clears the guard on every exit, including an exception from the calls below.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_tapiEnding};
    if (m_machine->IsMtxState(TMtxState::TapiDialing))
        m_status.ResolveTapiFailure();
    else if (m_machine->IsMtxState(TMtxState::TapiStart))
        m_machine->SendMtxEvent(TMtxEvent::TapiIdle);
}

void TDataShare::wireTraffic()
{
    // The service the dial-up monitor watches, so the counters are those of its connection.
    platform::DialUpService& dialUp = platform::DialUpService::instance();
    // The counters follow the first connection the service lists; a failed query or an empty list
    // gives an empty name.
    m_performance->SetConnectionInterface([&dialUp] {
        const platform::DialUpResult<std::vector<platform::DialUpConnection>> list =
            dialUp.connections();
        if (!list.ok() || list.value.empty())
            return QString();
        const platform::DialUpResult<QString> name = dialUp.interfaceName(list.value.front().handle);
        return name.ok() ? name.value : QString();
    });
    m_performance->OnChangeData = [this](const TInstanceData&, int index, quint64 value) {
        // Only the sent and received byte counters are kept; other counter indexes are ignored.
        if (index == TPerformance::BytesSentCounter)
            m_status.SetBytesTransmitted(clamped(value));
        else if (index == TPerformance::BytesReceivedCounter)
            m_status.SetBytesReceived(clamped(value));
    };
    m_performance->OnError = [this](TPerformance* p, const QString& msg) {
        // The warning's pending question is reported to the status, just like the question
        // timer's.
        p->WarnCountersUnavailable(msg, [this](bool pending) { m_status.SetQuestionPending(pending); });
    };
}

} // namespace vestrel
