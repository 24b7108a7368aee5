// The live status's one-second clock, and the charge meter's steps turned into events and sounds.

#include "Status.h"

#include "common/Clock.h"
#include "common/Dates.h"
#include "common/Sounds.h"
#include "tariff/TaxItem.h"

#include <cstdlib>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

// Reads the clock once and derives both the day and the second from that one reading, so both
// comparisons refer to the same instant. However often tick is called, perSecond runs at most once
// per wall-clock second and OnDayChanged at most once per day.
void TStatus::tick()
{
    const qint64 ms = DateTimeToMSecs(Now());
    const qint64 date = ms / MSecsPerDay;
    const qint64 second = ms / 1000;
    const bool newSecond = second != m_lastSecond;
    const bool newDate = date != m_lastDate;
    // The new second and day are stored before any handler runs, so a tick re-entered from a
    // handler finds nothing new.
    m_lastSecond = second;
    m_lastDate = date;
    if (newSecond)
        perSecond();
    if (newDate)
        Q_EMIT OnDayChanged(this);
}

// Elapsed time and charges are brought up to date first, so the band check, the minimum-limit
// check and the OnSecond listeners all see the current values.
void TStatus::perSecond()
{
    UpdateElapsed();
    if (m_tax) {
        const TFasciaOraria band = m_tax->FasciaAt(Now());
        if (band != m_lastFascia) {
            m_lastFascia = band;
            Q_EMIT OnFasciaChanged(this, band);
        }
        // The flag is cleared before the signal is emitted, so OnMinLimiteReached fires once and
        // stays silent until something sets m_minLimiteArmed again.
        if (m_tax->IsTat() && m_tax->HasMinLimite() && m_minLimiteArmed && IsConnectionCounting() &&
            m_meter.Elapsed() >= m_tax->MinLimiteSeconds()) {
            m_minLimiteArmed = false;
            Q_EMIT OnMinLimiteReached(this);
        }
    }
    Q_EMIT OnSecond(this);
}

void TStatus::UpdateElapsed()
{
    if (!IsDialCounting() && !IsConnectionCounting())
        return;
    // A 64-bit monotonic tick: no wrap-around during a connection however long.
    m_meter.SetElapsed((nowTick() - *m_startTick) / 1000 - m_dialAllowance);
    // The time is kept in days, and a negative elapsed is shown as positive: 120 s is 120 / 86,400
    // ≈ 0.00139 days.
    SetTime(double(std::llabs(m_meter.Elapsed())) / 86'400.0);
    UpdateCharges();
}

void TStatus::UpdateCharges()
{
    // Nothing is charged while the allowance lasts (elapsed 0 or below) or without a tariff.
    if (m_meter.Elapsed() <= 0 || !m_tax)
        return;
    const bool timeBased = m_tax->IsTat();
    const TMeterStep step = m_meter.Advance(meterInput());
    // The new cost is applied before any event is raised, so the handlers read the updated values.
    applyCharge(step);
    // With a time-based tariff, the state is saved whenever elapsed is a multiple of 7 (7, 14, 21
    // s…).
    if (timeBased && m_meter.Elapsed() % 7 == 0)
        SaveNow();
    // The period beep depends on the "Ring" sound event being enabled; the pre-alert beep below
    // does not.
    if (step.PeriodBeep && Sounds::instance().IsEventEnabled(u"Ring"_s))
        beep();
    if (step.RemainingChanged)
        Q_EMIT OnRemainingChanged(this);
    if (step.PreAlert)
        beep();
}

double TStatus::Period() const
{
    return TChargeMeter::Period(m_tax, m_profile, Now());
}

TMeterInput TStatus::meterInput() const
{
    // Now() is read afresh here, so the meter works with the time of this call.
    return {m_tax, m_profile, m_startTime, EndTime(), Now(), m_numScatti};
}

void TStatus::applyCharge(const TMeterStep& step)
{
    // Only the values the step actually carries are applied; an empty one leaves the current cost
    // or count as it is.
    if (step.Lire)
        SetCostoLire(*step.Lire);
    if (step.Scatti)
        setNumScatti(*step.Scatti, false);
}

void TStatus::beep()
{
    Sounds::instance().Beep(1366, 100);
}

} // namespace vestrel
