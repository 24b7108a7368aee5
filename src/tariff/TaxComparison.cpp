/*
 * Compares what a finished connection cost with what each candidate tariff would have charged for
 * the same interval. The constructor copies every stored time-based tariff marked for comparison,
 * and each copy keeps the original's calendar, so later pricing reads only the job's own copies.
 * Step prices the next copies in order and files each saving through compareOne. Report and
 * CompareTaxs turn the savings into text lines, and CompareSavings runs a whole job in one call.
 */
#include "TaxComparison.h"

#include "common/Formats.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

bool isCandidate(const TTaxItem& tax)
{
    // Only time-based tariffs with Compare set take part; pulse tariffs are never priced here.
    return tax.Tipo() == ttTat && tax.Compare();
}

// Prices the connection under `tax` and files the saving, if any: the largest saving so far goes
// on top, smaller ones found later are appended.
void compareOne(const TTaxItem& tax, const ComparedConnection& connection, qint64& best,
                std::vector<TaxSaving>& savings)
{
    const double cost = tax.IntervalCost(connection.Start, connection.End).Lire;
    // The difference is truncated to whole lire: a connection of 1500.7 against a cost of 1200.2
    // gives 300. A dearer tariff (negative difference) or a saving under 1 lira is skipped, and a
    // NaN cost fails the comparison.
    const double difference = std::trunc(connection.Lire - cost);
    if (!(difference >= 1))
        return; // also a cost that is not a number
    // The 1e15 cap keeps a huge or infinite difference inside qint64 range.
    const qint64 saving = qint64(std::min(difference, 1e15));
    // Only a strictly larger saving goes to the front, so the rest are not sorted. For savings
    // 100, 300 and 200 in that order, the list is 300, 100, 200.
    if (saving > best) {
        best = saving;
        savings.insert(savings.begin(), {tax.DisplayName(), saving});
    } else {
        savings.push_back({tax.DisplayName(), saving});
    }
}

QString reportOf(const std::vector<TaxSaving>& savings)
{
    QString report;
    for (const TaxSaving& s : savings)
        report += u"risparmiavi "_s + FormatLire(double(s.Lire)) + u" £irette con "_s + s.Tariff + u'\r';
    return report;
}

} // namespace

std::vector<TaxSaving> TTaxations::CompareSavings(const ComparedConnection& connection) const
{
    TaxComparisonJob job(*this, connection);
    // The largest count is enough to finish, because the loop in Step stops at Done.
    job.Step(std::numeric_limits<qint64>::max());
    return job.Savings();
}

QString TTaxations::CompareTaxs(const ComparedConnection& connection) const
{
    return reportOf(CompareSavings(connection));
}

TaxComparisonJob::TaxComparisonJob(const TTaxations& taxations, const ComparedConnection& connection)
    : m_connection(connection)
{
    const TTaxItems& taxs = taxations.Taxs();
    for (int i = 0; i < taxs.Count(); ++i) {
        if (!isCandidate(*taxs[i]))
            continue;
        auto copy = std::make_unique<TTaxItem>();
        copy->Assign(*taxs[i]);
        // Assign copies the stored properties. The calendar is set separately, so the copy prices
        // with the original tariff's holidays.
        copy->SetCalendar(&taxs[i]->Calendar());
        m_candidates.push_back(std::move(copy));
    }
}

TaxComparisonJob::~TaxComparisonJob() = default;

bool TaxComparisonJob::Step(qint64 count)
{
    // A count of 0 or less prices nothing, and a large count stops at the last candidate.
    for (; count > 0 && !Done(); --count) {
        const TTaxItem& tax = *m_candidates[m_next++];
        compareOne(tax, m_connection, m_best, m_savings);
    }
    return Done();
}

int TaxComparisonJob::Percent() const
{
    // Integer percentage, for example 1 of 3 done gives 33. With no candidates the job reports
    // 100.
    return m_candidates.empty() ? 100 : int(m_next * 100 / m_candidates.size());
}

QString TaxComparisonJob::NextTariff() const
{
    return Done() ? QString() : m_candidates[m_next]->Nome();
}

QString TaxComparisonJob::Report() const
{
    return reportOf(m_savings);
}

} // namespace vestrel
