/*
 * Prices every logged connection of a period under each stored tariff, in resumable steps. The
 * constructor copies the tariffs through an in-memory store round trip and records each
 * connection's start, end, seconds and month. Step walks tariff by tariff and connection by
 * connection, resuming from m_tax and m_next. It resets the monthly free seconds in m_bonus
 * whenever the month changes and reduces them by each connection's length. Results sorts a copy of
 * the totals, and RepriceRunner drives Step from the event loop.
 */
#include "Reprice.h"

#include "DataUnits.h"

#include "common/Dates.h"
#include "common/VestrelError.h"
#include "store/StoreStream.h"
#include "tariff/CostEngine.h"
#include "tariff/Taxations.h"

#include <QBuffer>

#include <algorithm>
#include <cmath>

namespace vestrel {

namespace {

// A copy of the tariffs that belongs to no file: pricing with other free seconds marks only it.
std::unique_ptr<TTaxations> copyOf(const TTaxations& taxations)
{
    // Writes the tariffs to a memory buffer and reads them back into a fresh object. The seek to 0
    // makes ReadStore start at the first byte written.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    store::WriteStore(buffer, taxations);
    buffer.seek(0);
    auto copy = std::make_unique<TTaxations>();
    store::ReadStore(buffer, *copy);
    // The copy is pointed at the original's calendar.
    copy->SetCalendar(&taxations.Calendar());
    return copy;
}

} // namespace

RepriceJob::RepriceJob(const TTaxations& taxations, const TDataUnits& log, std::optional<TDateTime> from,
                       std::optional<TDateTime> to, const QString& currentTariff)
    : m_taxations(copyOf(taxations))
{
    const TDataUnitsItems& units = log.Units();
    for (int i = 0; i < units.Count(); ++i) {
        const TDataUnitsItem& r = *units[i];
        if (to && r.I() > *to)
            break; // in start order: nothing later is in the period
        // Written as a negated >= so that a NaN start is skipped as well as an early one.
        if (from && !(r.I() >= *from))
            continue;
        // seconds stays 0 and month stays -1 unless set below; a start outside the decodable range
        // keeps month -1.
        Span span{r.I(), r.F(), 0, -1};
        if (std::isfinite(r.I()) && std::fabs(r.I()) < 2958466.0) {
            const DateParts date = DecodeDate(r.I());
            // Months are counted from year 0, so consecutive months differ by one across a year's
            // end. For example, March 2001 gives 2001*12+3 = 24015.
            span.month = date.year * 12 + date.month;
        }
        try {
            // Milliseconds are dropped from both ends before the seconds are taken. An interval
            // SecondsOf rejects counts as 0 and uses no free seconds.
            span.seconds = SecondsOf(DropMilliseconds(r.F()) - DropMilliseconds(r.I()));
        } catch (const VestrelError&) {
            span.seconds = 0; // the engine reports such a connection when it prices it
        }
        m_spans.push_back(span);
        // Summed only over the connections kept, so it covers the same period as the totals.
        m_loggedLire += r.L();
    }
    const TTaxItems& taxs = m_taxations->Taxs();
    for (int t = 0; t < taxs.Count(); ++t) {
        RepriceTotal total;
        total.Tariff = taxs[t]->DisplayName();
        // An empty current name marks no tariff; otherwise the names are matched through
        // SameTaxText.
        total.Current = !currentTariff.isEmpty() && SameTaxText(total.Tariff, currentTariff);
        m_totals.push_back(total);
    }
}

RepriceJob::~RepriceJob() = default;

bool RepriceJob::Done() const
{
    return m_tax >= int(m_totals.size());
}

int RepriceJob::Connections() const
{
    return int(m_spans.size());
}

int RepriceJob::Tariffs() const
{
    return int(m_totals.size());
}

int RepriceJob::Percent() const
{
    // Progress counts connection-tariff pairs. With 3 tariffs and 50 connections, all is 150; at
    // m_tax 1 and m_next 20, done is 70, giving 46. With no tariffs, all is 0 and the result is
    // 100.
    const double all = double(m_totals.size()) * double(std::max<std::size_t>(m_spans.size(), 1));
    const double done = double(m_tax) * double(std::max<std::size_t>(m_spans.size(), 1)) + double(m_next);
    return all <= 0 ? 100 : int(std::min(100.0, done * 100.0 / all));
}

bool RepriceJob::Step(qint64 count)
{
    while (!Done() && count > 0) {
        TTaxItem& tax = *m_taxations->Taxs()[m_tax];
        RepriceTotal& total = m_totals[std::size_t(m_tax)];
        for (; m_next < m_spans.size() && count > 0; ++m_next, --count) {
            const Span& span = m_spans[m_next];
            // The allowance is granted afresh when the month changes, with a negative BonusMese
            // taken as 0. Spans are in start order, so each month's spans follow one another.
            if (span.month != m_month) {
                m_month = span.month;
                m_bonus = quint32(std::max(tax.BonusMese(), 0));
            }
            // The tariff gets what earlier spans of the same month left before each span is
            // priced.
            tax.SetBonusDisponibile(m_bonus);
            try {
                const TTaxCost cost = tax.IntervalCost(span.start, span.end);
                total.Lire += cost.Lire;
                total.Pulses += cost.Scatti;
            } catch (const VestrelError& e) {
                total.Error = e.message();
                m_next = m_spans.size();
                break;
            }
            // Subtracts at most what remains, so the unsigned allowance stops at 0 instead of
            // wrapping.
            m_bonus -= quint32(std::min<qint64>(m_bonus, span.seconds));
        }
        if (m_next >= m_spans.size()) {
            ++m_tax;
            m_next = 0;
            m_month = -1;
        }
    }
    return Done();
}

void RepriceJob::RunAll()
{
    // Runs in chunks of 1 << 20 pairs until Step reports done.
    while (!Step(1 << 20)) {
    }
}

std::vector<RepriceTotal> RepriceJob::Results() const
{
    std::vector<RepriceTotal> out = m_totals;
    // The sort is stable, so tariffs with equal totals keep store order. Failed tariffs come after
    // every successful one, whatever their partial Lire.
    std::stable_sort(out.begin(), out.end(), [](const RepriceTotal& a, const RepriceTotal& b) {
        if (a.Error.isEmpty() != b.Error.isEmpty())
            return a.Error.isEmpty();
        return a.Lire < b.Lire;
    });
    return out;
}

RepriceRunner::RepriceRunner(std::unique_ptr<RepriceJob> job, QObject* parent)
    : JobRunner(std::move(job), 2000, parent)
{
}

} // namespace vestrel
