// What the logged connections of a period would have cost under every tariff.

#include "LogFixtures.h"

#include "log/Reprice.h"
#include "tariff/TaxItem.h"
#include "tariff/Taxations.h"

#include <QEventLoop>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace vestrel::testing {
namespace {

// Runs the event loop until the runner finishes (or a generous limit passes); its `cancelled`.
std::optional<bool> runToEnd(RepriceRunner& runner, bool cancelAtOnce)
{
    // Stays empty if the 60-second timer quits the loop before finished arrives, so a hung runner
    // shows up as std::nullopt instead of a blocked test.
    std::optional<bool> result;
    QEventLoop loop;
    QObject::connect(&runner, &RepriceRunner::finished, &loop, [&](bool cancelled) {
        result = cancelled;
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    // The finished handler is connected before Start(), so no finished signal from the run can be
    // missed.
    runner.Start();
    if (cancelAtOnce)
        runner.Cancel();
    loop.exec();
    return result;
}

class RepriceTest : public LogTest {
protected:
    // Reduced all day on every table: 18 Lire a minute, 100 Lire at answer.
    TTaxItem* addFlat(const QString& name, qint32 bonusMese)
    {
        TTaxItem* tax = taxations.AddTax(u"Prova"_s, name, ttTat, {});
        for (TBandItems* table : {&tax->BandsFeriali(), &tax->BandsSabato(), &tax->BandsFestivi()}) {
            // Each of the three day-type tables is cleared and given one reduced slot from 0 to
            // EndOfDay, so every time of every day falls in it.
            table->Clear();
            TBandItem* slot = table->Add();
            slot->SetTipo(foRidotta);
            slot->SetTimeBegin(0);
            slot->SetTimeEnd(EndOfDay);
        }
        tax->SetTatRidotta1(18);
        tax->SetCostoFissoRidotta(100);
        tax->SetBonusMese(bonusMese);
        // Set to 5 so the first test can check afterwards that pricing left this stored value
        // unchanged.
        tax->SetBonusDisponibile(5);
        return tax;
    }
    void add(TDateTime start, int minutes, double lire = 0)
    {
        TDataUnitsItem r;
        // Pulses are 0, and lire is the logged cost that LoggedLire() adds up.
        r.SetFrom(Connection(start, start + minutes * 60 * OneSecond, 0, lire));
        log.InsertSorted(r);
    }

    TTaxations taxations;
    TDataUnits log;
};

TEST_F(RepriceTest, FreeSecondsAreGrantedEachMonthAndUsedInStartOrder)
{
    addFlat(u"Senza bonus"_s, 0);
    addFlat(u"Bonus"_s, 600);
    // Cleared so the final check shows that the run itself marks nothing modified.
    taxations.SetModified(false);
    add(At(2001, 1, 10, 10), 10, 50);  // uses January's 600 s: free, no answer charge
    add(At(2001, 1, 11, 10), 5, 60);   // none left: 100 + 90
    add(At(2001, 2, 1, 10), 15, 70);   // February's 600 s, then 300 s: 90
    add(At(2001, 3, 1, 10), 1);        // outside the period

    // The period ends at the last moment of 28 February. The current tariff is named in lower
    // case, yet Current is set on Prova - Senza bonus, so the name is matched ignoring case.
    RepriceJob job(taxations, log, At(2001, 1, 1), At(2001, 2, 28) + EndOfDay, u"prova - senza bonus"_s);
    job.RunAll();
    const auto results = job.Results();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].Tariff, u"Prova - Bonus"_s);
    // With the bonus: 0 + (100 + 5 * 18) + 5 * 18 = 190 + 90 = 280.
    EXPECT_DOUBLE_EQ(results[0].Lire, 280);
    EXPECT_FALSE(results[0].Current);
    EXPECT_EQ(results[1].Tariff, u"Prova - Senza bonus"_s);
    // Without a bonus every call pays 100 at answer and 18 a minute for 10 + 5 + 15 = 30 minutes:
    // 300 + 540 = 840.
    EXPECT_DOUBLE_EQ(results[1].Lire, 3 * 100 + 30 * 18);
    EXPECT_TRUE(results[1].Current);
    EXPECT_EQ(job.Connections(), 3);
    // Only the three connections inside the period count: 50 + 60 + 70 = 180 logged.
    EXPECT_DOUBLE_EQ(job.LoggedLire(), 180);

    // The stored tariffs are untouched.
    EXPECT_EQ(taxations.Taxs()[1]->BonusDisponibile(), 5u);
    EXPECT_FALSE(taxations.Modified());
}

TEST_F(RepriceTest, PulseTariffsCountPulsesAndFailingTariffsComeLast)
{
    TTaxItem* broken = addFlat(u"Rotta"_s, 0);
    // The weekday table now starts at noon, so the 10:00 call on a Wednesday falls in no slot.
    broken->BandsFeriali()[0]->SetTimeBegin(EncodeTime(12, 0, 0)); // nothing covers the morning
    // 1 pulse at answer, 127 Lire a pulse, 220 s a pulse in the full band (8:00-18:30).
    TTaxItem* pulses = taxations.AddTax(u"Prova"_s, u"Scatti"_s, ttScatti, {});
    pulses->SetCostoFissoIntera(127);
    pulses->SetCostoFissoRidotta(127);
    pulses->SetScattiIntera(220);
    pulses->SetScattiRidotta(400);
    pulses->SetScattiAllaRisposta(1);
    pulses->BandsFeriali().Clear();
    for (const auto& [begin, end, band] : {std::tuple{0.0, EncodeTime(8, 0, 0), foRidotta},
                                          std::tuple{EncodeTime(8, 0, 0), EncodeTime(18, 30, 0), foIntera},
                                          std::tuple{EncodeTime(18, 30, 0), EndOfDay, foRidotta}}) {
        TBandItem* slot = pulses->BandsFeriali().Add();
        slot->SetTipo(band);
        slot->SetTimeBegin(begin);
        slot->SetTimeEnd(end);
    }
    add(At(2001, 3, 14, 10), 10); // a Wednesday: 1 pulse at answer, 600 s full = 2 pulses

    RepriceJob job(taxations, log, std::nullopt, std::nullopt);
    job.RunAll();
    const auto results = job.Results();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].Tariff, u"Prova - Scatti"_s);
    EXPECT_EQ(results[0].Pulses, 3);
    // 1 pulse at answer plus 600 s at 220 s a pulse, counted as 2 whole pulses, gives 3 pulses at
    // 127 Lire each: 381.
    EXPECT_DOUBLE_EQ(results[0].Lire, 381);
    EXPECT_EQ(results[1].Tariff, u"Prova - Rotta"_s);
    // The failing tariff comes after the one that priced, carrying the error text instead of a
    // cost.
    EXPECT_EQ(results[1].Error, u"L'orario 10.00 non rientra in nessuna fascia!"_s);
}

TEST_F(RepriceTest, RunnerReportsProgressAndStopsWhenCancelled)
{
    addFlat(u"A"_s, 0);
    // Fifty ten-minute calls, one a day from 1 January 2001.
    for (int i = 0; i < 50; ++i)
        add(At(2001, 1, 1) + i, 10);
    RepriceRunner done(std::make_unique<RepriceJob>(taxations, log, std::nullopt, std::nullopt));
    int reports = 0;
    QObject::connect(&done, &RepriceRunner::progress, [&](int) { ++reports; });
    EXPECT_EQ(runToEnd(done, false), false);
    EXPECT_GE(reports, 1);
    EXPECT_EQ(done.Job().Percent(), 100);
    // Each call costs 100 at answer plus 10 * 18 = 180, so 50 * 280 = 14000.
    EXPECT_DOUBLE_EQ(done.Job().Results()[0].Lire, 50 * (100 + 180));

    RepriceRunner cancelled(std::make_unique<RepriceJob>(taxations, log, std::nullopt, std::nullopt));
    // true means the run ended through Cancel(), and the job is left not done.
    EXPECT_EQ(runToEnd(cancelled, true), true);
    EXPECT_FALSE(cancelled.Job().Done());
}

} // namespace
} // namespace vestrel::testing
