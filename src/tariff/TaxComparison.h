#pragma once

#include "Taxations.h"

#include "common/SteppedJob.h"

#include <memory>
#include <vector>

namespace vestrel {

// The comparison of a finished connection with the stored tariffs, a job of one tariff a step
// (TTaxations::CompareSavings runs it to its end in one go). It prices copies of the candidate tariffs taken when it is made,
// so the store may change, and its tariffs be edited or deleted, while it runs.
class TaxComparisonJob : public SteppedJob {
public:
    TaxComparisonJob(const TTaxations& taxations, const ComparedConnection& connection);
    ~TaxComparisonJob() override;

    bool Step(qint64 count) override;
    bool Done() const override { return m_next >= m_candidates.size(); }
    int Percent() const override;

    const std::vector<TaxSaving>& Savings() const { return m_savings; }
    // The name (Nome) of the tariff the next step prices; empty once done.
    QString NextTariff() const;
    // The lines of CompareTaxs.
    QString Report() const;

private:
    std::vector<std::unique_ptr<TTaxItem>> m_candidates;
    ComparedConnection m_connection;
    std::vector<TaxSaving> m_savings;
    qint64 m_best = 0;
    std::size_t m_next = 0;
};

} // namespace vestrel
