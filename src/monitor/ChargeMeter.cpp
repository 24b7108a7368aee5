#include "ChargeMeter.h"

#include "common/Dates.h"
#include "config/ProfileItem.h"
#include "tariff/TaxItem.h"

#include <algorithm>
#include <cmath>

namespace vestrel {

double TChargeMeter::Period(const TTaxItem* tax, const TProfileItem* profile, TDateTime now)
{
    if (!tax)
        return 0;
    if (profile) {
        if (tax->BonusDisponibile() > 0)
            return tax->BonusDisponibile();
        if (tax->IsTat()) {
            if (tax->BonusMese() > 0)
                return 0;
            if (profile->AutoDisconnect())
                return profile->TimeOutConnection();
            return double(SecondsOf(tax->Vestrel()));
        }
    }
    return tax->SecondsPerScatto(tax->FasciaAt(now));
}

TMeterStep TChargeMeter::Advance(const TMeterInput& in)
{
    TMeterStep step;
    if (m_elapsed <= 0 || !in.Tax)
        return step;
    if (in.Tax->IsTat())
        timeBased(in, step);
    else
        pulses(in, step);
    return step;
}

TMeterStep TChargeMeter::ChargeAnswer(const TMeterInput& in, bool quiet)
{
    TMeterStep step;
    m_answerCharged = true;
    if (!in.Tax)
        return step;
    const TTaxCost cost = in.Tax->AnswerCost(in.Start);
    charge(in, cost.Lire, qint32(cost.Scatti), step);
    m_bonusUpdatedAt = 0;
    if (in.Tax->IsTat() && !quiet) {
        step.Ring = true;
        m_preAlertDone = false;
    }
    return step;
}

TMeterStep TChargeMeter::SwitchTax(TTaxItem* previous, const TMeterInput& in)
{
    TMeterStep step;
    TTaxItem& tax = *in.Tax;
    if (previous && previous->BonusMese() > 0)
        previous->SetBonusDisponibile(m_bonusAtStart);
    const TTaxCost cost = tax.IntervalCost(in.Start, in.End);
    charge(in, cost.Lire, qint32(cost.Scatti), step);
    // The connection is priced from here on with the new tariff's free seconds, as it was just
    // now, and they are what the tariff gets back if it is left in turn; those of the previous
    // tariff count no more.
    m_bonusAtStart = tax.BonusDisponibile();
    if (m_elapsed < qint64(tax.BonusDisponibile()))
        tax.SetBonusDisponibile(quint32(tax.BonusDisponibile() - m_elapsed));
    else
        tax.SetBonusDisponibile(0);
    m_bonusUpdatedAt = m_elapsed;
    return step;
}

void TChargeMeter::Reset()
{
    // The warning's flag is left to the next pulse or answer, which re-arm it.
    const bool preAlertDone = m_preAlertDone;
    *this = TChargeMeter();
    m_preAlertDone = preAlertDone;
}

// Free seconds run down one a second; the cost is recomputed only once they are gone.
void TChargeMeter::useFreeSeconds(TTaxItem& tax)
{
    const quint32 used = quint32(std::min<qint64>(m_elapsed - m_bonusUpdatedAt, tax.BonusDisponibile()));
    tax.SetBonusDisponibile(tax.BonusDisponibile() - used);
    m_bonusUpdatedAt = m_elapsed;
}

void TChargeMeter::timeBased(const TMeterInput& in, TMeterStep& step)
{
    TTaxItem& tax = *in.Tax;
    m_sinceMark = std::max<qint64>(m_elapsed - m_pulseMark, 0);
    m_bonusAtStart = std::max(m_bonusAtStart, tax.BonusDisponibile());
    if (tax.BonusDisponibile() == 0) {
        // Priced with the free seconds the connection started with: once they have run out,
        // its first BonusAtStart seconds stay free.
        charge(in, tax.IntervalCostWithBonus(in.Start, in.End, m_bonusAtStart).Lire, std::nullopt, step);
        m_bonusUpdatedAt = m_elapsed;
    } else {
        useFreeSeconds(tax);
    }
    const double period = Period(&tax, in.Profile, in.Now);
    if (double(m_sinceMark) >= period) {
        step.PeriodBeep = in.Profile && in.Profile->SoundsEnabled() && period > 0;
        m_pulseMark += m_sinceMark;
        m_sinceMark = 0;
    }
    const qint64 whole = qint64(std::floor(period));
    if (whole <= 0)
        setRemaining(0, step);
    else
        setRemaining(quint32(tax.BonusMese() > 0 ? whole : whole - m_sinceMark), step);
}

void TChargeMeter::pulses(const TMeterInput& in, TMeterStep& step)
{
    TTaxItem& tax = *in.Tax;
    m_sinceMark = std::max<qint64>(m_elapsed - m_pulseMark, 0);
    m_bonusAtStart = std::max(m_bonusAtStart, tax.BonusDisponibile());
    if (tax.BonusDisponibile() == 0) {
        const TTaxCost cost = tax.IntervalCostWithBonus(in.Start, in.End, m_bonusAtStart);
        charge(in, cost.Lire, qint32(cost.Scatti), step);
    } else {
        useFreeSeconds(tax);
    }
    // A fractional period carries over: 96.5 s gives periods of 96, 96, 97, 96, 97 … seconds.
    const double period = Period(&tax, in.Profile, in.Now);
    const double whole = std::floor(period);
    if (double(m_sinceMark) >= whole + m_periodCarry) {
        m_periodFraction += period - whole;
        if (m_periodFraction >= 1.0) {
            m_periodCarry = 1;
            m_periodFraction -= 1.0;
        } else {
            m_periodCarry = 0;
        }
        m_pulseMark += m_sinceMark;
        m_sinceMark = 0;
    }
    if (period > 0) {
        if (double(m_sinceMark) >= period + m_periodCarry)
            setRemaining(0, step);
        else
            setRemaining(quint32(std::max<double>(whole - double(m_sinceMark) + m_periodCarry, 0)), step);
    }
    const TProfileItem* profile = in.Profile;
    if (profile && profile->SoundsEnabled() && profile->Preavviso() && m_remaining < 16 &&
        (!m_preAlertDone || profile->Petulante())) {
        m_preAlertDone = true;
        step.PreAlert = true;
    }
}

void TChargeMeter::charge(const TMeterInput& in, double lire, std::optional<qint32> pulses, TMeterStep& step)
{
    step.Lire = lire;
    if (!pulses)
        return;
    step.Scatti = *pulses;
    // A new pulse opens a new period, whose warning is still to come.
    if (*pulses != in.Pulses && *pulses > 0)
        m_preAlertDone = false;
}

void TChargeMeter::setRemaining(quint32 value, TMeterStep& step)
{
    if (value == m_remaining)
        return;
    m_remaining = value;
    step.RemainingChanged = true;
}

} // namespace vestrel
