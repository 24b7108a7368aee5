#pragma once

#include "common/DateTime.h"

#include <QtGlobal>

#include <optional>

namespace vestrel {

class TProfileItem;
class TTaxItem;

// What one step of the meter changed; the caller turns it into properties, events and sounds.
struct TMeterStep {
    // Set when the charge was computed afresh (Scatti only for a pulse tariff, and at the
    // answer and a change of tariff).
    std::optional<double> Lire;
    std::optional<qint32> Scatti;
    bool RemainingChanged = false;
    // The ring of the answer on a time-based tariff.
    bool Ring = false;
    // A period of a time-based tariff ended with the profile's sounds on: the beep.
    bool PeriodBeep = false;
    // The warning beep before the next pulse.
    bool PreAlert = false;
};

// The moment a step is taken at, and what the step prices.
struct TMeterInput {
    // Priced; its free seconds (BonusDisponibile) run down here. Null prices nothing.
    TTaxItem* Tax = nullptr;
    // Sounds, warning and time limits; may be null.
    const TProfileItem* Profile = nullptr;
    TDateTime Start = 0;
    TDateTime End = 0;
    // The band the period is read in.
    TDateTime Now = 0;
    // The pulses charged so far: a new pulse re-arms the warning.
    qint32 Pulses = 0;
};

// The running charge of a connection: elapsed seconds, the mark of the last pulse or period,
// the fraction a period carries over, the seconds left to the next one, and the tariff's free
// seconds as the connection uses them. It reads no clock and does no I/O: it is told the
// elapsed seconds and the moment, and says what changed.
class TChargeMeter {
public:
    // Seconds counted; negative while a dial allowance runs out.
    qint64 Elapsed() const { return m_elapsed; }
    void SetElapsed(qint64 seconds) { m_elapsed = seconds; }
    quint32 Remaining() const { return m_remaining; }
    bool AnswerCharged() const { return m_answerCharged; }
    qint64 SinceMark() const { return m_sinceMark; }
    quint32 BonusAtStart() const { return m_bonusAtStart; }

    // The length of the current period: the free seconds left, a time-based tariff's time limit
    // (the profile's, when it disconnects by itself), else the seconds of a pulse at `now`.
    // Zero without a tariff, and for a time-based tariff with monthly free seconds used up.
    static double Period(const TTaxItem* tax, const TProfileItem* profile, TDateTime now);

    // One second of counting: prices the connection from Start to End, runs the free seconds
    // down and moves the period on. Nothing before the first counted second.
    TMeterStep Advance(const TMeterInput& in);
    // The charge at the answer; `quiet` leaves out the ring of a time-based tariff.
    TMeterStep ChargeAnswer(const TMeterInput& in, bool quiet);
    // The tariff changes during the connection: `previous` gets back the free seconds it had at
    // the start, and the connection is priced anew on `in.Tax`, whose free seconds it uses.
    TMeterStep SwitchTax(TTaxItem* previous, const TMeterInput& in);
    // A pulse charged from outside (a stored figure): the warning sounds again before the next.
    void RearmPreAlert() { m_preAlertDone = false; }
    // The next connection starts from nothing but the warning's flag.
    void Reset();

private:
    void timeBased(const TMeterInput& in, TMeterStep& step);
    void pulses(const TMeterInput& in, TMeterStep& step);
    void useFreeSeconds(TTaxItem& tax);
    void charge(const TMeterInput& in, double lire, std::optional<qint32> pulses, TMeterStep& step);
    void setRemaining(quint32 value, TMeterStep& step);

    qint64 m_elapsed = 0;
    qint64 m_pulseMark = 0;
    qint64 m_sinceMark = 0;
    int m_periodCarry = 0;
    double m_periodFraction = 0;
    quint32 m_remaining = 0;
    quint32 m_bonusAtStart = 0;
    qint64 m_bonusUpdatedAt = 0;
    bool m_answerCharged = false;
    bool m_preAlertDone = false;
};

} // namespace vestrel
