/*
 * Prices a time interval against a TTaxItem's band tables, converting each moment once into a
 * Stamp of whole days and milliseconds. intervalCost cuts both ends to the second and adds the
 * answer cost at the start. It then walks day by day, choosing each day's table (holiday or
 * Sunday, Saturday, weekday), and costInDay cuts each day at slot ends into pieces. pieceCost
 * takes free bonus seconds off each piece, then prices it as per-minute two-rate time (ttTat) or
 * as whole pulses of a per-band period, carrying leftover seconds into the next piece. After each
 * piece the watch sees the running total and may stop everything.
 */
#include "CostEngine.h"

#include "HolidayCalendar.h"
#include "TaxItem.h"
#include "Taxations.h"

#include "common/Clock.h"
#include "common/DateFormat.h"
#include "common/Dates.h"
#include "common/VestrelError.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The engine works on whole days and milliseconds of the day, converting each moment once: a
// connection is priced with integer arithmetic, and a piece's seconds are those SecondsOf gives
// for its span.

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int Sunday = 1;
constexpr int Saturday = 7;
constexpr qint64 EndOfDayMs = MSecsPerDay - 1;
// 1 January 10000 and its mirror: the moments a date-time can hold.
constexpr double MomentLimit = 2958466.0;

// A moment as the time stamp splits it: whole days (counted backwards before day 0) and the
// milliseconds of the time of day, which always count forwards.
struct Stamp {
    qint64 day;
    qint64 ms;
    // Grows with day and then ms, so moments before day 0 still order and subtract correctly: day
    // -1 at 06:00 is -64,800,000 and day -2 at 23:00 is -90,000,000.
    qint64 linear() const { return day * MSecsPerDay + ms; }
};

Stamp stampOf(TDateTime moment)
{
    // The negated comparison refuses NaN as well as moments at or beyond the limit.
    if (!(std::abs(moment) < MomentLimit))
        throw VestrelError(u"Data e ora non valide!"_s);
    const qint64 ms = DateTimeToMSecs(moment);
    if (ms >= 0)
        return {ms / MSecsPerDay, ms % MSecsPerDay};
    // Before day 0 whole days count backwards but the time of day forwards: ms = -108,000,000
    // splits into day -1 and 21,600,000 ms, 06:00.
    return {-((-ms) / MSecsPerDay), (-ms) % MSecsPerDay};
}

// Adding 7 keeps C++'s negative remainders in range: day -1 gives (-1 + 13) % 7 + 1 = 6, a Friday.
int weekdayOf(qint64 day)
{
    // Day 0 (30 December 1899) was a Saturday; 1 = Sunday … 7 = Saturday.
    return int(((day % 7) + 7 + 6) % 7) + 1;
}

bool festivoDay(qint64 day, const HolidayCalendar& calendar)
{
    return weekdayOf(day) == Sunday || calendar.IsFesta(double(day));
}

// SecondsOf of a span given in milliseconds: a part of exactly 999 ms counts to the next second.
qint64 secondsOfMs(qint64 ms)
{
    if (ms < 0)
        throw VestrelError(withDetail(u"Errore durante la conversione del tempo in secondi"_s,
                                      u"L'intervallo di tempo non può essere minore di 0"_s, 1));
    // A day piece ends at EndOfDayMs, one millisecond short of midnight. A full day of 86,399,999
    // ms therefore counts 86,399 + 1 = 86,400 s, while 1,998 ms stays 1 s.
    return ms / 1000 + (ms % 1000 == 999 ? 1 : 0);
}

// Position of the slot holding the millisecond t of the day: the first with
// TimeBegin <= t < TimeEnd, or at the very end of the day the first that ends at EndOfDay.
int slotAt(const TBandItems& table, qint64 t)
{
    const int count = table.Count();
    for (int i = 0; i < count; ++i) {
        const TBandItem& slot = *table[i];
        if (slot.BeginMs() <= t && t < slot.EndMs())
            return i;
    }
    // Slots are half-open, so a slot ending at EndOfDayMs never holds that millisecond itself;
    // this second pass gives it to that slot. Overlapping slots resolve to the first in table
    // order.
    if (t >= EndOfDayMs) {
        for (int i = 0; i < count; ++i)
            if (table[i]->EndMs() == EndOfDayMs)
                return i;
    }
    throw VestrelError(u"L'orario "_s + FormatDateTime(u"h.nn"_s, double(t) / double(MSecsPerDay))
                       + u" non rientra in nessuna fascia!"_s);
}

void pieceDone(const CostWatch& watch, double lire)
{
    // progress gets the running total of the whole interval, not of the piece. A stop request
    // takes effect only between pieces, after the report.
    if (watch.progress)
        watch.progress(lire);
    if (watch.stop && watch.stop())
        throw PricingStopped();
}

} // namespace

const char* PricingStopped::what() const noexcept
{
    return "pricing stopped";
}

bool IsFestivo(TDateTime date, const HolidayCalendar& calendar)
{
    return festivoDay(stampOf(date).day, calendar);
}

bool IsSabato(TDateTime date)
{
    return weekdayOf(stampOf(date).day) == Saturday;
}

TDateTime DropMilliseconds(TDateTime moment)
{
    const Stamp s = stampOf(moment);
    const TDateTime time = double(s.ms - s.ms % 1000) / double(MSecsPerDay);
    // Mirrors stampOf: before day 0 the time is subtracted, so day -1 with 21,600,500 ms returns
    // -1.25, with the half second dropped.
    return s.day < 0 ? double(s.day) - time : double(s.day) + time;
}

const HolidayCalendar& TTaxItem::Calendar() const
{
    // Its own calendar comes first, then that of the TTaxations owning its collection, then the
    // default one.
    if (m_calendar)
        return *m_calendar;
    if (const store::TDataCollection* list = Collection())
        if (const auto* taxations = dynamic_cast<const TTaxations*>(list->Owner()))
            return taxations->Calendar();
    return HolidayCalendar::defaultCalendar();
}

const TBandItems& TTaxItem::tableOfDay(qint64 day, const HolidayCalendar& calendar) const
{
    // Holiday wins over Saturday: a holiday falling on a Saturday is priced with the festive
    // table.
    if (festivoDay(day, calendar))
        return m_bandsFestivi;
    if (weekdayOf(day) == Saturday)
        return m_bandsSabato;
    return m_bandsFeriali;
}

const TBandItems& TTaxItem::BandsOfDay(TDateTime date) const
{
    return tableOfDay(stampOf(date).day, Calendar());
}

const TBandItem& TTaxItem::BandAt(TDateTime moment) const
{
    const Stamp s = stampOf(moment);
    const TBandItems& table = tableOfDay(s.day, Calendar());
    return *table[slotAt(table, s.ms)];
}

TFasciaOraria TTaxItem::FasciaAt(TDateTime moment) const
{
    return BandAt(moment).Tipo();
}

TFasciaOraria TTaxItem::FasciaNow() const
{
    return FasciaAt(Now());
}

double TTaxItem::SecondsPerScatto(TFasciaOraria band) const
{
    switch (band) {
    case foPunta:
        return m_scattiPunta;
    case foIntera:
        return m_scattiIntera;
    case foRidotta:
        return m_scattiRidotta;
    default:
        throw VestrelError(u"Fascia inesistente!"_s);
    }
}

double TTaxItem::SecondsPerScattoNow() const
{
    return SecondsPerScatto(FasciaNow());
}

double TTaxItem::CostPerScatto(TFasciaOraria band) const
{
    switch (band) {
    case foIntera:
        return m_costoFissoIntera;
    case foRidotta:
        return m_costoFissoRidotta;
    default:
        return m_costoFissoPunta;
    }
}

TTaxCost TTaxItem::AnswerCost(TDateTime moment) const
{
    if (m_bonusDisponibile > 0)
        return {};
    const Stamp s = stampOf(moment);
    return answerIn(tableOfDay(s.day, Calendar()), s.ms, m_bonusDisponibile);
}

TTaxCost TTaxItem::answerIn(const TBandItems& table, qint64 ms, quint32 bonus) const
{
    if (bonus > 0)
        return {};
    const TFasciaOraria band = table[slotAt(table, ms)]->Tipo();
    if (band != foPunta && band != foIntera && band != foRidotta)
        throw VestrelError(u"Fascia oraria non valida!"_s);
    // Priced in the band holding the start. Under TAT it is one fixed cost of that band with no
    // pulses; otherwise it is m_scattiAllaRisposta pulses at the band's cost. Any bonus makes it
    // free.
    if (m_tipo == ttTat)
        return {CostPerScatto(band), 0};
    return {m_scattiAllaRisposta * CostPerScatto(band), quint32(m_scattiAllaRisposta)};
}

TTaxCost TTaxItem::SegmentCost(TFasciaOraria band, TDateTime pieceEnd, TDateTime pieceStart,
                               TDateTime connectionStart, quint32& remainder) const
{
    // before is the seconds of the connection already gone when the piece starts; it drives both
    // the bonus and the TAT threshold.
    const qint64 before =
        pieceStart > connectionStart ? SecondsOf(pieceStart - connectionStart) : 0;
    return pieceCost(band, before, SecondsOf(pieceEnd - pieceStart), remainder, m_bonusDisponibile);
}

TTaxCost TTaxItem::pieceCost(TFasciaOraria band, qint64 before, qint64 secs,
                             quint32& remainder, quint32 bonus) const
{
    // The first `bonus` seconds of the connection are free and count towards the first period
    // of the two-rate pricing.
    if (bonus > before) {
        // Example: bonus 30, before 10 and secs 50 give free 20, so the piece is priced as 30 s
        // starting at second 30. With secs 15, nothing is left to price.
        const qint64 free = bonus - before;
        before = bonus;
        secs = secs > free ? secs - free : 0;
    }
    if (m_tipo == ttTat)
        return {TatCost(band, before, secs), 0};
    return ScattiCost(band, secs, remainder);
}

double TTaxItem::TatCost(TFasciaOraria band, qint64 before, qint64 secs) const
{
    if (secs == 0)
        return 0;
    double rate1, rate2;
    switch (band) {
    case foPunta:
        rate1 = m_tatPunta1;
        rate2 = m_tatPunta2;
        break;
    case foIntera:
        rate1 = m_tatIntera1;
        rate2 = m_tatIntera2;
        break;
    default:
        rate1 = m_tatRidotta1;
        rate2 = m_tatRidotta2;
        break;
    }
    // The threshold splits the piece: with m_minLimiteSeconds 180, before 120 and secs 100, 60 s
    // go at rate1 and 40 s at rate2. A piece starting past 180 is all at rate2. Rates are per
    // minute, hence the division by 60.
    if (m_minLimite > 0 && before + secs > m_minLimiteSeconds) {
        const qint64 first = m_minLimiteSeconds > before ? m_minLimiteSeconds - before : 0;
        return double(first) * rate1 / 60 + double(secs - first) * rate2 / 60;
    }
    return double(secs) * rate1 / 60;
}

TTaxCost TTaxItem::ScattiCost(TFasciaOraria band, qint64 secs, quint32& remainder) const
{
    if (secs == 0)
        return {};
    // Leftover seconds from earlier pieces count here. Period 60, secs 150 and remainder 0 give 2
    // pulses and remainder 30; a next piece of 40 s gives total 70, 1 pulse and remainder 10. The
    // caller passes the same variable, so the carry crosses band and day boundaries.
    const double total = double(secs + remainder);
    const double period = SecondsPerScatto(band);
    // The editor lets a period of 0 through; it would divide by zero at every tick.
    if (!(period > 0) || std::isinf(period))
        throw VestrelError(u"La tariffa "_s + DisplayName()
                           + u" non ha una durata valida dello scatto nella fascia "_s
                           + FasciaName(band) + u'!');
    const double pulses = std::trunc(total / period);
    // Checked before the cast, so a count beyond quint32 raises instead of being converted.
    if (pulses > double(std::numeric_limits<quint32>::max()))
        throw VestrelError(u"Il numero di scatti della tariffa "_s + DisplayName()
                           + u" è fuori dai limiti!"_s);
    const quint32 scatti = quint32(pulses);
    remainder = quint32(std::max(0.0, std::trunc(total - period * scatti)));
    return {CostPerScatto(band) * scatti, scatti};
}

TTaxCost TTaxItem::costInDay(const TBandItems& table, qint64 day, qint64 startMs, qint64 endMs,
                             qint64 connectionStart, quint32& remainder, const CostWatch& watch,
                             double lireBefore, quint32 bonus) const
{
    const qint64 dayMs = day * MSecsPerDay;
    TTaxCost result;
    // Both ends are looked up in the same table; the walk goes slot by slot from the start's slot
    // to the end's.
    int index = slotAt(table, startMs);
    const int last = slotAt(table, endMs);
    const auto piece = [&](TFasciaOraria band, qint64 fromMs, qint64 toMs) {
        const qint64 from = dayMs + fromMs;
        // Measured from the connection start on the linear axis, so pieces on later days see all
        // earlier days' seconds.
        const qint64 before = from > connectionStart ? secondsOfMs(from - connectionStart) : 0;
        result += pieceCost(band, before, secondsOfMs(toMs - fromMs), remainder, bonus);
        pieceDone(watch, lireBefore + result.Lire);
    };
    while (index != last) {
        const TBandItem& q = *table[index];
        piece(q.Tipo(), startMs, q.EndMs());
        startMs = q.EndMs();
        // A table out of order walks past its last slot instead of reaching the end's slot.
        if (++index >= table.Count())
            throw VestrelError(u"Indice della lista fuori dai limiti ("_s + QString::number(index)
                               + u')');
    }
    // The end's slot is priced from the last slot boundary, or from the start when both ends share
    // a slot.
    piece(table[index]->Tipo(), startMs, endMs);
    return result;
}

TTaxCost TTaxItem::DayCost(TDateTime end, TDateTime start, TDateTime connectionStart,
                           quint32& remainder, const ProgressCallback& progress) const
{
    const Stamp s = stampOf(start);
    const Stamp e = stampOf(end);
    if (s.day != e.day)
        throw VestrelError(
            u"L'intervallo di tempo non è corretto: il giorno di inizio è diverso da quello di fine!"_s);
    // Unlike intervalCost, this neither cuts to the second nor adds an answer cost, and it cannot
    // be stopped.
    return costInDay(tableOfDay(s.day, Calendar()), s.day, s.ms, e.ms, stampOf(connectionStart).linear(),
                     remainder, {progress, {}}, 0, m_bonusDisponibile);
}

TTaxCost TTaxItem::IntervalCost(TDateTime start, TDateTime end, const ProgressCallback& progress,
                                const StopCallback& stop) const
{
    return intervalCost(start, end, {progress, stop}, m_bonusDisponibile);
}

TTaxCost TTaxItem::IntervalCostWithBonus(TDateTime start, TDateTime end, quint32 freeSeconds) const
{
    return intervalCost(start, end, {}, freeSeconds);
}

TTaxCost TTaxItem::intervalCost(TDateTime start, TDateTime end, const CostWatch& watch,
                                quint32 bonus) const
{
    if (!(std::abs(start) < MomentLimit) || !(std::abs(end) < MomentLimit))
        throw VestrelError(u"L'intervallo di tempo non è corretto!"_s);
    Stamp s = stampOf(start);
    Stamp e = stampOf(end);
    // Cut to whole seconds before anything else, so milliseconds never reach pricing.
    s.ms -= s.ms % 1000;
    e.ms -= e.ms % 1000;
    // An interval of zero length passes and still pays the answer cost, since its single piece
    // prices 0 s.
    if (s.linear() > e.linear())
        throw VestrelError(u"L'intervallo di tempo non è corretto!"_s);
    const qint64 connectionStart = s.linear();
    const HolidayCalendar& calendar = Calendar();
    const TBandItems& firstTable = tableOfDay(s.day, calendar);
    TTaxCost result = answerIn(firstTable, s.ms, bonus);
    quint32 remainder = 0;
    qint64 fromMs = s.ms;
    // Each day before the end's day is priced up to EndOfDayMs and the next one from 0; the
    // remainder and the running total carry across.
    for (qint64 day = s.day; day < e.day; ++day) {
        const TBandItems& table = day == s.day ? firstTable : tableOfDay(day, calendar);
        result += costInDay(table, day, fromMs, EndOfDayMs, connectionStart, remainder, watch,
                            result.Lire, bonus);
        fromMs = 0;
    }
    const TBandItems& lastTable = e.day == s.day ? firstTable : tableOfDay(e.day, calendar);
    result += costInDay(lastTable, e.day, fromMs, e.ms, connectionStart, remainder, watch,
                        result.Lire, bonus);
    // A TAT result reports no pulses.
    if (m_tipo == ttTat)
        result.Scatti = 0;
    return result;
}

} // namespace vestrel
