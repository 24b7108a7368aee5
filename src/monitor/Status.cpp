/*
 * Keeps the state of the running dial-up connection as a stored component. The state machine's
 * actions call StartPreCounting, StartCounting, StopCounting and the failure resolvers. A
 * one-second timer, started only in DoLoaded, drives the charge meter, and applyCharge turns each
 * meter step into properties, sounds and events. A finished connection is snapshotted by
 * LogConnection, passed to the log and signalled, and then ResetCounters clears the figures and
 * saves. After loading, DoLoaded first offers to log a connection left in the file by a crash,
 * then resets and starts the clock, so nothing counts before that question is settled.
 */
#include "Status.h"

#include "EntryTax.h"
#include "MatrixStatus.h"
#include "Performance.h"
#include "RasControl.h"

#include "common/Clock.h"
#include "common/DateFormat.h"
#include "common/Dialogs.h"
#include "common/Formats.h"
#include "common/Notices.h"
#include "common/Sounds.h"
#include "common/SystemInfo.h"
#include "common/Timer.h"
#include "config/GateWayCredentialItem.h"
#include "config/Settings.h"
#include "log/DataUnits.h"
#include "platform/DialUpService.h"
#include "store/StoreRegistry.h"
#include "tariff/CostEngine.h"
#include "tariff/Taxations.h"

#include <cmath>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// Any double a damaged file may hold is written, without the overflow of an integer cast.
QString wholeLire(double lire)
{
    // Truncation drops the fraction before formatting with no decimals, so 1234.9 is written as
    // "1234".
    return QString::number(std::trunc(lire), 'f', 0);
}

} // namespace

const store::ClassInfo& TStatus::staticClassInfo()
{
    using T = TStatus;
    // Each entry pairs a stored name with the getter and setter used for it, on top of the list
    // inherited from TPersistentComponent.
    static const store::ClassInfo info =
        store::ClassBuilder<T>("TStatus", &TPersistentComponent::staticClassInfo())
            .integer("NumScatti", &T::NumScatti, &T::SetNumScatti)
            .floating("CostoLire", &T::CostoLire, &T::SetCostoLire)
            .floating("Time", &T::Time, &T::SetTime)
            .floating("StartTime", &T::StartTime, &T::SetStartTime)
            .integer("CallRate", &T::CallRate, &T::SetCallRate)
            .string("EntryName", &T::EntryName, &T::SetEntryName)
            .string("DinamicIP", &T::DinamicIP, &T::SetDinamicIP)
            .string("DialingNumber", &T::DialingNumber, &T::SetDialingNumber)
            .string("AppName", &T::AppName, &T::SetAppName)
            .string("DefaultTax", &T::DefaultTax, &T::SetDefaultTax)
            .integer("BytesTransmitted", &T::BytesTransmitted, &T::SetBytesTransmitted)
            .integer("BytesReceived", &T::BytesReceived, &T::SetBytesReceived)
            .build();
    return info;
}

TStatus::TStatus(TSettings* settings, QObject* owner)
    : TPersistentComponent(owner), m_settings(settings),
      m_timer(new Timer(this, u"FTimerCheckStatus"_s, 1000))
{
    // The timer is only connected here; DoLoaded starts it.
    connect(m_timer, &Timer::timeout, this, &TStatus::tick);
}

TStatus::~TStatus()
{
    SaveOnDestroy();
}

qint64 TStatus::nowTick() const
{
    return Clock::instance().tickMs();
}

void TStatus::SetNumScatti(qint32 value)
{
    // The public setter always re-arms the meter's pre-alert on a positive value.
    setNumScatti(value, true);
}

void TStatus::setNumScatti(qint32 value, bool rearm)
{
    // An unchanged value plays no ring, saves nothing and raises no event.
    if (value == m_numScatti)
        return;
    m_numScatti = value;
    SetModified(true);
    // Only a positive count rings, so a reset to 0 is silent.
    if (value > 0) {
        PlayEvent(u"Ring"_s);
        if (rearm)
            m_meter.RearmPreAlert();
    }
    // Saves whenever the elapsed count is a multiple of 7: at 14 or 21, but not at 15. Negative
    // multiples such as -7 also save.
    if (m_meter.Elapsed() % 7 == 0)
        SaveNow();
    Q_EMIT OnScattiChanged(this);
}

void TStatus::SetCostoLire(double value)
{
    // There is no equality guard, so OnCostChanged fires on every call, even with the same value.
    assign(m_costoLire, value);
    Q_EMIT OnCostChanged(this);
}

void TStatus::SetTime(TDateTime value)
{
    if (value == m_time)
        return;
    m_time = value;
    SetModified(true);
    Q_EMIT OnTimeChanged(this);
}

void TStatus::SetCallRate(qint32 value)
{
    if (value == m_callRate)
        return;
    assign(m_callRate, value);
    Q_EMIT OnCallRateChanged(this);
}

void TStatus::SetBytesTransmitted(quint32 value)
{
    if (value == m_bytesTransmitted)
        return;
    assign(m_bytesTransmitted, value);
    Q_EMIT OnBytesTransmittedChanged(this);
}

void TStatus::SetBytesReceived(quint32 value)
{
    if (value == m_bytesReceived)
        return;
    assign(m_bytesReceived, value);
    Q_EMIT OnBytesReceivedChanged(this);
}

void TStatus::SetDialingNumber(const QString& value)
{
    if (value == m_dialingNumber)
        return;
    assign(m_dialingNumber, value);
    // With no settings or an empty prefix nothing is raised. With prefix "00", the value "
    // 0044123" is raised untrimmed, because only the test trims it.
    const QString prefix = m_settings ? m_settings->InternationalPrefix().trimmed() : QString();
    if (!prefix.isEmpty() && value.trimmed().startsWith(prefix))
        Q_EMIT OnInternationalNumber(this, value);
}

QString TStatus::EntryName() const
{
    // The raw key stays in m_entryName, and IsManualStart compares against that raw key, not the
    // caption.
    return IsManualStart() ? ManualStartCaption() : m_entryName;
}

bool TStatus::IsManualStart() const
{
    return m_entryName == ManualStartKey();
}

bool TStatus::HasEntryName() const
{
    // Built on the shown name, so a manual start counts as having a name unless its caption equals
    // NoEntryText.
    const QString name = EntryName().trimmed();
    return !name.isEmpty() && name != NoEntryText();
}

void TStatus::SetEntryName(const QString& value)
{
    if (value == m_entryName)
        return;
    m_entryName = value;
    // Cleared first, so an empty name or missing settings leaves no entry; otherwise the entry is
    // found or added.
    m_entry = nullptr;
    if (!value.isEmpty() && m_settings)
        m_entry = m_settings->Entrys().FindOrAdd(value, EntryKindOf(value, platform::DialUpService::instance()));
    SetModified(true);
    // While the file is being read the tariff choice is skipped, so loading raises no notices and
    // changes no tariff.
    if (!Loading())
        applyEntryTax();
}

void TStatus::applyEntryTax()
{
    const TEntryTaxChoice choice =
        ChooseEntryTax(m_settings ? &m_settings->Entrys() : nullptr, m_taxations, m_entryName);
    if (!choice.Notice.isEmpty())
        ShowNotice(Balloon::Notice, choice.Notice);
    if (choice.Tax)
        SetTax(choice.Tax);
    else if (choice.TaxNeeded)
        Q_EMIT OnTaxNeeded(this);
}

void TStatus::SetTax(TTaxItem* tax)
{
    // Clearing is silent: DefaultTax keeps its text and no OnTaxChanged is raised.
    if (!tax) {
        m_tax = nullptr;
        return;
    }
    if (tax == m_tax)
        return;
    TTaxItem* previous = m_tax;
    m_tax = tax;
    SetDefaultTax(tax->DisplayName());
    // The meter switches the running charge from the previous tariff to the new one only while a
    // connection is counting.
    if (IsConnectionCounting())
        applyCharge(m_meter.SwitchTax(previous, meterInput()));
    // The tariff is remembered under the raw name, and only for a real entry.
    if (HasEntryName() && m_settings)
        m_settings->Entrys().AssignTax(m_entryName, tax->DisplayName());
    Q_EMIT OnTaxChanged(this, previous);
}

void TStatus::SetLastRasFailure(int error, int state)
{
    m_lastRasError = error;
    m_lastRasState = state;
}

void TStatus::StartPreCounting(bool useDialAllowance)
{
    m_startTick = nowTick();
    SetStartTime(DropMilliseconds(Now()));
    // The dial allowance is none, the entry's dial time when the program dialled a known entry, or
    // the settings' dial time. Elapsed then starts at minus the allowance, for example -30 for 30.
    if (!useDialAllowance)
        m_dialAllowance = 0;
    else if (m_entry && m_dialedByProgram)
        m_dialAllowance = m_entry->DialTime();
    else
        m_dialAllowance = m_settings ? m_settings->DialTimeTAPI() : 0;
    m_meter.SetElapsed(-m_dialAllowance);
    Q_EMIT OnPreCountingStarted(this);
}

void TStatus::StartCounting()
{
    // Without a start, with the allowance not yet used up (Elapsed below zero, say -12) or without
    // a tick, counting restarts at 0 from now, so the unused dial time is not charged.
    if (m_startTime == 0 || m_meter.Elapsed() < 0 || !m_startTick)
        StartPreCounting(false);
    ChargeAnswer(false);
    if (m_gateWayLogins)
        m_gateWayLogins->ResetLogins();
    m_minLimiteArmed = true;
    // Saving here puts the started connection in the file, so a crash from now on leads to the
    // recovery question.
    SaveNow();
    Q_EMIT OnCountingStarted(this);
}

void TStatus::ChargeAnswer(bool quiet)
{
    const TMeterStep step = m_meter.ChargeAnswer(meterInput(), quiet);
    applyCharge(step);
    if (step.Ring)
        PlayEvent(u"Ring"_s);
}

TConnectionData TStatus::currentConnection() const
{
    TConnectionData data;
    data.Start = m_startTime;
    data.End = EndTime();
    data.Pulses = m_numScatti;
    data.Lire = m_costoLire;
    data.Name = EntryName();
    data.IpAddress = m_dinamicIP;
    data.Speed = m_callRate;
    data.BytesSent = m_bytesTransmitted;
    data.BytesReceived = m_bytesReceived;
    return data;
}

void TStatus::StopCounting()
{
    if (IsConnectionCounting()) {
        if (IsMtxState(TMtxState::RasStart)) {
            // Never came online: the raw name changes, without the entry and tariff rules.
            assign(m_entryName, u"Errore RAS - "_s + EntryName());
        }
        // Charges are brought up to date before logging, so the log gets the final cost and
        // pulses.
        UpdateCharges();
        if (m_performance) {
            m_performance->ReadNow();
            m_performance->SetActiveRAS(false);
        }
        LogConnection();
    }
    // This also runs when nothing was counting; when it follows LogConnection's own reset, SaveNow
    // finds nothing left to write.
    ResetCounters();
}

bool TStatus::LogConnection()
{
    // A connection is logged only if it has a tick, a start and an end not before the start. The
    // snapshot is taken before ResetCounters clears the fields, and the events carry that snapshot
    // after the reset.
    const bool valid = m_startTick && m_startTime != 0 && EndTime() >= m_startTime;
    TConnectionData data;
    if (valid) {
        data = currentConnection();
        m_lastConnection = data;
        m_lastCost = data.Lire;
        if (m_log)
            m_log->AddConnection(data);
    }
    ResetCounters();
    if (valid) {
        Q_EMIT OnConnectionLogged(this, data);
        Q_EMIT OnAfterConnectionLogged(this, data);
    }
    return valid;
}

void TStatus::Responding()
{
    LogConnection();
    // The notice uses m_lastCost, which LogConnection sets only when it logs.
    if (m_lastCost > 0)
        ShowNotice(Balloon::Notice, u"La connessione a vuoto è costata "_s + wholeLire(m_lastCost) +
                                        u" £ire\rMaledizione! @#@##"_s);
}

void TStatus::ResolveRasFailure()
{
    // With nothing charged yet, the answer is charged quietly and the start moves to now.
    if (m_costoLire == 0) {
        ChargeAnswer(true);
        m_startTick = nowTick();
        SetStartTime(DropMilliseconds(Now()));
    }
    const int kind = TRasControl::ClassifyDialFailure(m_lastRasError, m_lastRasState);
    const bool ask = m_settings && (m_settings->AskRespondingCall() || m_dialedByProgram);
    // With nothing charged, or with asking off and the call not dialled by the program, the
    // failure is always RasError. Otherwise the class maps 0 to Answered, 1 to AskHold and 2 to
    // RasError.
    if (!(m_costoLire > 0) || !ask) {
        SendMtxEvent(TMtxEvent::RasError);
        return;
    }
    SendMtxEvent(kind == 0 ? TMtxEvent::Answered : kind == 1 ? TMtxEvent::AskHold : TMtxEvent::RasError);
}

void TStatus::ResolveTapiFailure()
{
    if (m_costoLire == 0) {
        ChargeAnswer(true);
        m_startTick = nowTick();
        SetStartTime(DropMilliseconds(Now()));
    }
    const bool ask = m_settings && (m_settings->AskRespondingCall() || m_dialedByProgram);
    // The same charge-first rule as the dial-up case, but the choice is only AskHold or TapiIdle.
    SendMtxEvent(m_costoLire > 0 && ask ? TMtxEvent::AskHold : TMtxEvent::TapiIdle);
}

void TStatus::ResetCounters()
{
    // The figures are cleared without their events: the window keeps the last ones on show
    // until the next connection starts.
    m_meter.Reset();
    m_minLimiteArmed = false;
    assign(m_costoLire, 0.0);
    assign(m_time, 0.0);
    assign(m_numScatti, 0);
    m_startTick.reset();
    m_dialedByProgram = false;
    m_scheduledDisconnect = 0;
    SetStartTime(0);
    SetCallRate(0);
    SetDialingNumber({});
    SetEntryName({});
    SetAppName({});
    SetDinamicIP({});
    SetBytesTransmitted(0);
    SetBytesReceived(0);
    SaveNow();
}

void TStatus::SaveNow()
{
    // A clean store already equals its file: the end of a connection resets (and saves) up to
    // three times in a row, and only the first write has anything to write.
    if (!FileName().isEmpty() && Modified())
        Save();
}

QString TStatus::ConnectionStateText() const
{
    // States are tried in enum order, and the first one the machine is in gives the text.
    for (int s = 0; s < MtxStateCount; ++s)
        if (IsMtxState(TMtxState(s)))
            return StateDescription(TMtxState(s));
    return u"Nessuna connessione attiva"_s;
}

void TStatus::DoLoaded()
{
    // The base class runs first, so the loaded properties are in place before the recovery check
    // reads them.
    TPersistentComponent::DoLoaded();
    switch (recoverUnsavedConnection()) {
    case DialogAnswer::Unanswered:
        // The end of the program closed the question: the connection stays in the file, to be
        // asked again at the next start.
        return;
    case DialogAnswer::Cancel:
        // Nobody answered: the connection stays in the file for the next start to ask again,
        // so this session does not write the file.
        ShowWarningBox(u"La connessione «"_s + EntryName() + u"» rimasta in sospeso non è stata né aggiunta né "
                       u"ignorata: la domanda sarà ripetuta al prossimo avvio.\r"_s +
                       u"Fino ad allora lo stato di questa sessione non sarà salvato in "_s + FileName());
        Unbind();
        break;
    default:
        break;
    }
    // Reached after Ok, Yes, No or Cancel. The reset clears the recovered connection, and the save
    // that follows keeps Ok, Yes and No from asking again.
    ResetCounters();
    m_timer->start();
}

DialogAnswer TStatus::recoverUnsavedConnection()
{
    // Nothing is asked without a start, with an end before the start, or with a blank name.
    if (m_startTime == 0 || EndTime() < m_startTime || EntryName().trimmed().isEmpty())
        return DialogAnswer::Ok;
    // Logged already, and the crash came before the status was reset.
    const TConnectionData pending = currentConnection();
    // Matched on start, end and shown name together.
    if (m_log && m_log->Holds(pending.Start, pending.End, pending.Name))
        return DialogAnswer::Ok;
    const QString question =
        u"Attenzione: la connessione «"_s + EntryName() + u"» di "_s +
        FormatDateTime(u"dddd d mmmm yyyy"_s, m_startTime) + u" delle "_s +
        FormatDateTime(u"h:nn"_s, m_startTime) +
        u"\rnon è stata salvata probabilmente per un blocco del sistema @#@##!\r"_s + OSName() +
        u" sei grande!\r\r«Sì» per aggiungere la connessione\r«No» per ignorarla (non sarà "
        u"visualizzata nelle statistiche)\r\r[Durata: "_s +
        FormatDuration(m_time) + u" spesa: "_s + wholeLire(m_costoLire) + u" lire]"_s;
    // The flag is raised only for the time the dialog is open.
    m_questionPending = true;
    const DialogAnswer answer = AskYesNo(question);
    m_questionPending = false;
    // Yes adds the connection only when there is a log; No leaves it out.
    if (answer == DialogAnswer::Yes && m_log)
        m_log->AddConnection(pending);
    return answer;
}

void RegisterMonitorStores()
{
    // Built without settings, so every settings-dependent step in the status is skipped.
    store::StoreRegistry::Register("TStatus", [] { return std::make_unique<TStatus>(nullptr); });
}

bool TStatus::IsMtxState(TMtxState state) const
{
    return m_machine && m_machine->IsMtxState(state);
}

void TStatus::SendMtxEvent(TMtxEvent event)
{
    if (m_machine)
        m_machine->SendMtxEvent(event);
}

bool TStatus::IsConnectionCounting() const
{
    // Both a start tick and one of the four states are needed; without a machine this is always
    // false.
    return HasStartTick() && (IsMtxState(TMtxState::ManualStart) || IsMtxState(TMtxState::TapiStart) ||
                              IsMtxState(TMtxState::RasStart) || IsMtxState(TMtxState::RasConnected));
}

bool TStatus::IsDialCounting() const
{
    return HasStartTick() && (IsMtxState(TMtxState::TapiDialing) || IsMtxState(TMtxState::RasDialing));
}

bool TStatus::IsRasDialCounting() const
{
    return HasStartTick() && IsMtxState(TMtxState::RasDialing);
}

} // namespace vestrel
