/*
 * Checks how the store prices each candidate tariff for one connection and lists what the user
 * would have saved. The same report is checked when built step by step by TaxComparisonJob, whose
 * progress and snapshot behaviour are tested too. The last test checks JobRunner, which runs that
 * job after Start returns and reports a normal finish, a failure or a cancel through its finished
 * signal. Every candidate is built by the fixture so that its cost equals its fixed charge, which
 * makes each saving plain subtraction.
 */
#include "TariffFixtures.h"

#include "common/ItalianSeparators.h"
#include "common/SteppedJob.h"
#include "tariff/TaxComparison.h"

#include <QSignalSpy>

#include <vector>

namespace vestrel::testing {
namespace {

// Candidates that cost exactly their answer charge: one reduced slot, no minute rate.
class CompareTaxs : public ::testing::Test {
protected:
    // Adds a time-based tariff under operator "Prova" whose price for any call is `lire`, because
    // the reduced minute rate is zero. It is flagged as a comparison candidate and returned so a
    // test can change it further.
    TTaxItem* addCosting(const QString& nome, double lire, TTipoTariffa tipo = ttTat)
    {
        TTaxItem* t = store.AddTax(u"Prova"_s, nome, tipo, {});
        t->SetCostoFissoRidotta(lire);
        t->SetTatRidotta1(0);
        t->SetCompare(true);
        return t;
    }
    // Ten minutes on a Wednesday morning, charged `lire` under the tariff used.
    static ComparedConnection connection(double lire)
    {
        return {At(2024, 3, 13, 10, 0), At(2024, 3, 13, 10, 10), lire};
    }

    // Held for each test's lifetime; the expected reports print thousands with a dot.
    ItalianSeparators separators;
    TTaxations store;
};

TEST_F(CompareTaxs, LargestSavingOnTopSmallerOnesAppended)
{
    addCosting(u"A"_s, 150);
    addCosting(u"B"_s, 80);
    addCosting(u"C"_s, 120);
    // Savings are 200-150=50, 200-80=120 and 200-120=80. The largest (B) comes first, and the
    // others follow in store order, not by size. Amounts are padded to three characters.
    EXPECT_EQ(store.CompareTaxs(connection(200)),
              u"risparmiavi 120 £irette con Prova - B\r"
              "risparmiavi  50 £irette con Prova - A\r"
              "risparmiavi  80 £irette con Prova - C\r"_s);
}

TEST_F(CompareTaxs, OnlyTimeBasedCandidatesSavingAWholeLira)
{
    addCosting(u"Quasi"_s, 199.1);              // 0.9 Lire cheaper
    addCosting(u"Scatti"_s, 1, ttScatti);        // pulse-based, never listed
    addCosting(u"Esclusa"_s, 1)->SetCompare(false);
    addCosting(u"Cara"_s, 300);
    addCosting(u"Usata"_s, 200);                 // the tariff used: saving 0
    // Every tariff is left out of the report: Quasi's 0.9 truncates to 0, Scatti is pulse-based,
    // Esclusa is not a candidate, Cara costs more and Usata saves nothing.
    EXPECT_EQ(store.CompareTaxs(connection(200)), QString());
}

TEST_F(CompareTaxs, SavingIsTruncatedAndShownWithThousandsSeparator)
{
    addCosting(u"Mille"_s, 500);
    // 2000.75 - 500 = 1500.75, which is cut to 1500 and printed as 1.500.
    EXPECT_EQ(store.CompareTaxs(connection(2000.75)),
              u"risparmiavi 1.500 £irette con Prova - Mille\r"_s);
}

TEST_F(CompareTaxs, FreeSecondsOfTheCandidateApply)
{
    TTaxItem* t = addCosting(u"Bonus"_s, 100);
    t->SetTatRidotta1(60);
    t->SetBonusDisponibile(300); // no answer charge, 300 of 600 s at 1 Lira
    // The 600 s call has 300 s free, and 300 s at 60 a minute cost 300. 400 - 300 leaves a saving
    // of 100.
    EXPECT_EQ(store.CompareTaxs(connection(400)), u"risparmiavi 100 £irette con Prova - Bonus\r"_s);
}

// What the wait window shows: the tariff priced next and how far the job is, over the
// candidates only.
TEST_F(CompareTaxs, JobTellsTheTariffItPricesNextAndHowFarItIs)
{
    addCosting(u"A"_s, 150);
    addCosting(u"Esclusa"_s, 1)->SetCompare(false);
    addCosting(u"B"_s, 80);
    addCosting(u"C"_s, 120);
    TaxComparisonJob job(store, connection(200));
    std::vector<std::pair<QString, int>> progress;
    while (!job.Done()) {
        // Read before each step. Only the three candidates are visited, and Percent is priced/3
        // truncated: 0, 33, 66.
        progress.emplace_back(job.NextTariff(), job.Percent());
        job.Step(1);
    }
    const std::vector<std::pair<QString, int>> expected = {{u"A"_s, 0}, {u"B"_s, 33}, {u"C"_s, 66}};
    EXPECT_EQ(progress, expected);
    EXPECT_EQ(job.NextTariff(), QString());
    // After the last step the name is empty and the report matches the one-shot comparison.
    EXPECT_EQ(job.Report(), store.CompareTaxs(connection(200)));
}

TEST_F(CompareTaxs, CandidateThatFailsEndsTheComparison)
{
    addCosting(u"A"_s, 150);
    // The weekday table no longer covers 10:00. Pricing this candidate throws, and the error ends
    // the whole comparison instead of skipping that tariff.
    SetTable(addCosting(u"Rotta"_s, 1)->BandsFeriali(), {{11, 0, foRidotta}});
    EXPECT_EQ(ErrorOf([&] { store.CompareTaxs(connection(200)); }),
              u"L'orario 10.00 non rientra in nessuna fascia!"_s);
}

// The job prices copies: the store may lose or change a tariff while it runs, and the answer is
// that of the store when the job was made.
TEST_F(CompareTaxs, JobAnswersAsTheStoreDidWhenItWasMade)
{
    addCosting(u"A"_s, 150);
    TTaxItem* b = addCosting(u"B"_s, 80);
    addCosting(u"C"_s, 120);
    const QString expected = store.CompareTaxs(connection(200));
    TaxComparisonJob job(store, connection(200));
    EXPECT_EQ(job.Percent(), 0);
    // Step returns false while candidates remain. Asking for more steps than remain finishes the
    // job and returns true.
    EXPECT_FALSE(job.Step(1));
    store.DeleteTax(b);
    store.Taxs()[0]->SetCostoFissoRidotta(1);
    EXPECT_TRUE(job.Step(5));
    EXPECT_EQ(job.Percent(), 100);
    EXPECT_EQ(job.Report(), expected);
    ASSERT_EQ(job.Savings().size(), 3u);
    // Savings holds one entry per candidate, with the largest saving first.
    EXPECT_EQ(job.Savings()[0].Tariff, u"Prova - B"_s);
}

TEST_F(CompareTaxs, RunnerReportsTheResultOrTheFailureAfterStartReturns)
{
    addCosting(u"A"_s, 150);
    auto job = std::make_unique<TaxComparisonJob>(store, connection(200));
    // Kept before ownership moves into the runner, so the result can still be read.
    TaxComparisonJob& comparison = *job;
    JobRunner runner(std::move(job), 1);
    QSignalSpy finished(&runner, &JobRunner::finished);
    runner.Start();
    EXPECT_EQ(comparison.Percent(), 0); // nothing priced inside Start()
    ASSERT_TRUE(finished.wait(30'000));
    // The signal's argument is false for a normal finish and true after Cancel.
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_EQ(comparison.Report(), u"risparmiavi  50 £irette con Prova - A\r"_s);

    SetTable(addCosting(u"Rotta"_s, 1)->BandsFeriali(), {{11, 0, foRidotta}});
    JobRunner failing(std::make_unique<TaxComparisonJob>(store, connection(200)), 1);
    QSignalSpy failed(&failing, &JobRunner::finished);
    failing.Start();
    ASSERT_TRUE(failed.wait(30'000));
    EXPECT_EQ(failing.Error(), u"L'orario 10.00 non rientra in nessuna fascia!"_s);

    JobRunner cancelled(std::make_unique<TaxComparisonJob>(store, connection(200)), 1);
    QSignalSpy stopped(&cancelled, &JobRunner::finished);
    cancelled.Start();
    // Cancelled before any step runs, so nothing is priced.
    cancelled.Cancel();
    ASSERT_TRUE(stopped.wait(30'000));
    EXPECT_TRUE(stopped.at(0).at(0).toBool());
    EXPECT_EQ(cancelled.Work().Percent(), 0);
}

} // namespace
} // namespace vestrel::testing
