// The charge meter on its own: steps are taken by hand with the moment given, under a clock
// stopped at another hour (a night band), so a meter that read the clock would price wrongly.

#include "monitor/ChargeMeter.h"

#include "common/Dates.h"
#include "config/ProfileItem.h"
#include "support/FakeClock.h"
#include "support/QStringPrinter.h"
#include "tariff/TariffFixtures.h"
#include "tariff/Taxations.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace vestrel;
using namespace vestrel::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// A Wednesday morning, in the full band.
const TDateTime Start = EncodeDateTime(2001, 3, 14, 10, 0, 0);

TDateTime At(qint64 elapsed)
{
    return Start + double(elapsed) / 86'400.0;
}

// What the steps of a connection said, second by second.
struct Trace {
    std::vector<qint64> periodStarts; // the seconds at which Remaining went back up
    std::vector<qint64> periodBeeps;
    std::vector<qint64> preAlerts;
    std::vector<qint64> lireSeconds; // the seconds at which a cost was computed
    double lire = 0;
    qint32 scatti = 0;
};

// Counts `seconds` seconds from the answer, as the live status does.
Trace Count(TChargeMeter& meter, TTaxItem* tax, const TProfileItem* profile, qint64 seconds)
{
    Trace trace;
    const auto input = [&](qint64 elapsed) { return TMeterInput{tax, profile, Start, At(elapsed), At(elapsed), trace.scatti}; };
    const auto take = [&](const TMeterStep& step, qint64 elapsed) {
        if (step.Lire) {
            trace.lire = *step.Lire;
            trace.lireSeconds.push_back(elapsed);
        }
        if (step.Scatti)
            trace.scatti = *step.Scatti;
    };
    take(meter.ChargeAnswer(input(0), true), 0);
    quint32 last = meter.Remaining();
    for (qint64 s = 1; s <= seconds; ++s) {
        meter.SetElapsed(s);
        const TMeterStep step = meter.Advance(input(s));
        take(step, s);
        EXPECT_EQ(step.RemainingChanged, meter.Remaining() != last) << s;
        if (s > 1 && meter.Remaining() > last)
            trace.periodStarts.push_back(s);
        last = meter.Remaining();
        if (step.PeriodBeep)
            trace.periodBeeps.push_back(s);
        if (step.PreAlert)
            trace.preAlerts.push_back(s);
    }
    return trace;
}

std::vector<qint64> Lengths(const std::vector<qint64>& starts, std::size_t count)
{
    std::vector<qint64> lengths;
    qint64 previous = 0;
    for (std::size_t i = 0; i < std::min(count, starts.size()); ++i) {
        lengths.push_back(starts[i] - previous);
        previous = starts[i];
    }
    return lengths;
}

std::vector<qint64> Seconds(std::initializer_list<std::pair<qint64, qint64>> ranges)
{
    std::vector<qint64> all;
    for (const auto& [from, to] : ranges)
        for (qint64 s = from; s <= to; ++s)
            all.push_back(s);
    return all;
}

class ChargeMeter : public ::testing::Test {
public:
    ChargeMeter() { taxations.LoadDefaultTaxs(); }

    // One full band all day, `secondsPerPulse` a pulse, 127 Lire a pulse, one at the answer.
    TTaxItem* pulseTariff(double secondsPerPulse, quint32 freeSeconds = 0)
    {
        TTaxItem* t = taxations.AddTax(u"Prova"_s, u"Impulsi "_s + QString::number(++added), ttScatti, {});
        t->SetScattiIntera(secondsPerPulse);
        t->SetCostoFissoIntera(127);
        t->SetScattiAllaRisposta(1);
        for (TBandItems* table : {&t->BandsFeriali(), &t->BandsSabato(), &t->BandsFestivi()})
            SetTable(*table, {{0, 0, foIntera}});
        giveFreeSeconds(t, freeSeconds);
        return t;
    }

    void giveFreeSeconds(TTaxItem* t, quint32 freeSeconds)
    {
        if (!freeSeconds)
            return;
        t->SetBonusMese(int(freeSeconds));
        t->SetMeseBonus(EncodeDate(2001, 3, 1));
        t->SetBonusDisponibile(freeSeconds);
    }

    TTaxItem* tax(const QString& name) { return taxations.FindTax(name); }

    // 03:00 of another day: the reduced band of every table, and no moment of the runs.
    FakeClock clock{EncodeDateTime(1999, 7, 4, 3, 0, 0)};
    TTaxations taxations;
    TProfileItem profile;
    TChargeMeter meter;
    int added = 0;
};

struct Row {
    const char* name;
    std::function<TTaxItem*(ChargeMeter&)> tariff;
    bool sounds, preavviso, petulante;
    qint64 seconds;
    std::vector<qint64> periodLengths; // the first few
    std::vector<qint64> periodBeeps;
    std::vector<qint64> preAlerts;
    double lire;
    qint32 scatti;
    quint32 freeSecondsLeft;
    qint64 firstPricedSecond; // the first second after the answer whose cost was computed
};

class MeterRows : public ChargeMeter, public ::testing::WithParamInterface<Row> {};

} // namespace

TEST_P(MeterRows, CountsAsTheTariffSays)
{
    const Row& row = GetParam();
    TTaxItem* tax = row.tariff(*this);
    ASSERT_NE(tax, nullptr);
    profile.SetSoundsEnabled(row.sounds);
    profile.SetPreavviso(row.preavviso);
    profile.SetPetulante(row.petulante);
    const Trace trace = Count(meter, tax, &profile, row.seconds);

    EXPECT_EQ(Lengths(trace.periodStarts, row.periodLengths.size()), row.periodLengths);
    EXPECT_EQ(trace.periodBeeps, row.periodBeeps);
    EXPECT_EQ(trace.preAlerts, row.preAlerts);
    EXPECT_NEAR(trace.lire, row.lire, 1e-9);
    EXPECT_EQ(trace.scatti, row.scatti);
    EXPECT_EQ(tax->BonusDisponibile(), row.freeSecondsLeft);
    ASSERT_GE(trace.lireSeconds.size(), 2u);
    EXPECT_EQ(trace.lireSeconds[1], row.firstPricedSecond) << "the answer is priced at 0, then";
}

INSTANTIATE_TEST_SUITE_P(
    Tariffs, MeterRows,
    ::testing::Values(
        // Ten minutes a period; the ring at the end of each, the cost every second.
        Row{"TimeBased",
            [](ChargeMeter& f) {
                TTaxItem* tariff = f.tax(u"Telecom - TAT Urbana"_s);
                tariff->SetVestrel(EncodeTime(0, 10, 0));
                return tariff;
            },
            true, false, false, 1200, {600}, {600, 1200}, {}, 836.4, 0, 0, 1},
        // The last ten free minutes of the month: free, counted down as the period, then only
        // the five minutes after them are charged (18 Lire a minute).
        Row{"TimeBasedWithFreeSeconds",
            [](ChargeMeter& f) {
                TTaxItem* tariff = f.tax(u"Telecom - Teleconomy No Stop"_s);
                tariff->SetMeseBonus(EncodeDate(2001, 3, 1));
                tariff->SetBonusDisponibile(600);
                return tariff;
            },
            false, false, false, 900, {}, {}, {}, 300 * 18 / 60.0, 0, 0, 601},
        // A fractional period carries over from one pulse to the next.
        Row{"PulsesOfNinetySixAndAHalfSeconds", [](ChargeMeter& f) { return f.pulseTariff(96.5); }, false, false, false,
            500, {96, 96, 97, 96, 97}, {}, {}, 127.0 * 6, 6, 0, 1},
        // No pulse while free seconds remain, and the first 100 seconds stay free after them.
        Row{"PulsesWithFreeSeconds", [](ChargeMeter& f) { return f.pulseTariff(60, 100); }, false, false, false, 160,
            {}, {}, {}, 127.0, 1, 0, 101},
        // The warning once per period, 15 seconds before the pulse.
        Row{"PreAlertOnce", [](ChargeMeter& f) { return f.pulseTariff(60); }, true, true, false, 170, {60, 60}, {},
            {45, 105, 165}, 127.0 * 3, 3, 0, 1},
        // "Petulante": every one of the last 15 seconds.
        Row{"PreAlertPetulant", [](ChargeMeter& f) { return f.pulseTariff(60); }, true, true, true, 120, {60}, {},
            Seconds({{45, 59}, {105, 119}}), 127.0 * 3, 3, 0, 1},
        // Without sounds, neither the ring nor the warning.
        Row{"Silent", [](ChargeMeter& f) { return f.pulseTariff(60); }, false, true, true, 120, {60}, {}, {},
            127.0 * 3, 3, 0, 1}),
    [](const auto& r) { return std::string(r.param.name); });

TEST_F(ChargeMeter, ASwitchOfTariffRepricesGivesTheFreeSecondsBackAndUsesTheNewOnes)
{
    TTaxItem* first = pulseTariff(60, 300);
    const Trace trace = Count(meter, first, &profile, 120);
    ASSERT_EQ(first->BonusDisponibile(), 180u);

    // To a tariff with fewer free seconds than the connection has lasted: priced with them,
    // and none left.
    TTaxItem* urbana = tax(u"Telecom - TAT Urbana"_s);
    giveFreeSeconds(urbana, 100);
    const double withTheirFreeSeconds = urbana->IntervalCost(Start, At(120)).Lire;
    TMeterStep step = meter.SwitchTax(first, {urbana, &profile, Start, At(120), At(120), trace.scatti});
    EXPECT_EQ(first->BonusDisponibile(), 300u) << "given back whole";
    ASSERT_TRUE(step.Lire && step.Scatti);
    EXPECT_NEAR(*step.Lire, withTheirFreeSeconds, 1e-9);
    EXPECT_EQ(urbana->BonusDisponibile(), 0u);
    EXPECT_EQ(meter.BonusAtStart(), 100u);

    // To a tariff with more: it starts on them at once, as if they had run from the start.
    TTaxItem* second = pulseTariff(60, 500);
    step = meter.SwitchTax(urbana, {second, &profile, Start, At(120), At(120), *step.Scatti});
    EXPECT_EQ(urbana->BonusDisponibile(), 100u) << "its own, not the first tariff's";
    EXPECT_EQ(second->BonusDisponibile(), 380u);
    EXPECT_EQ(meter.BonusAtStart(), 500u);
    meter.SetElapsed(121);
    meter.Advance({second, &profile, Start, At(121), At(121), 0});
    EXPECT_EQ(second->BonusDisponibile(), 379u);
}

// The connection goes on priced as the switch priced it: the free seconds of the tariff left
// behind are not counted on the new one.
TEST_F(ChargeMeter, AfterASwitchToATariffWithoutFreeSecondsTheCostGoesOn)
{
    TTaxItem* first = pulseTariff(60, 300);
    const Trace trace = Count(meter, first, &profile, 120);
    TTaxItem* urbana = tax(u"Telecom - TAT Urbana"_s);
    const TMeterStep switched = meter.SwitchTax(first, {urbana, &profile, Start, At(120), At(120), trace.scatti});
    ASSERT_TRUE(switched.Lire);
    EXPECT_NEAR(*switched.Lire, urbana->IntervalCost(Start, At(120)).Lire, 1e-9);
    meter.SetElapsed(121);
    const TMeterStep next = meter.Advance({urbana, &profile, Start, At(121), At(121), 0});
    ASSERT_TRUE(next.Lire);
    EXPECT_NEAR(*next.Lire, urbana->IntervalCost(Start, At(121)).Lire, 1e-9);
    EXPECT_GE(*next.Lire, *switched.Lire);
}

TEST_F(ChargeMeter, TheAnswerIsChargedAndRingsOnlyForATimeBasedTariffNotQuiet)
{
    TTaxItem* urbana = tax(u"Telecom - TAT Urbana"_s);
    const TMeterInput atAnswer{urbana, &profile, Start, Start, Start, 0};
    TMeterStep step = meter.ChargeAnswer(atAnswer, true);
    EXPECT_TRUE(meter.AnswerCharged());
    EXPECT_FALSE(step.Ring);
    ASSERT_TRUE(step.Lire);
    EXPECT_NEAR(*step.Lire, urbana->AnswerCost(Start).Lire, 1e-9);
    EXPECT_TRUE(meter.ChargeAnswer(atAnswer, false).Ring);

    step = meter.ChargeAnswer({pulseTariff(60), &profile, Start, Start, Start, 0}, false);
    EXPECT_FALSE(step.Ring);
    EXPECT_EQ(step.Scatti, 1);
    EXPECT_EQ(step.Lire, 127.0);

    // Without a tariff only the flag is set.
    meter.Reset();
    EXPECT_FALSE(meter.AnswerCharged());
    step = meter.ChargeAnswer({}, false);
    EXPECT_TRUE(meter.AnswerCharged());
    EXPECT_FALSE(step.Lire || step.Scatti || step.Ring);
}

TEST_F(ChargeMeter, NothingIsPricedBeforeTheFirstSecondNorWithoutATariffAndResetStartsAfresh)
{
    TTaxItem* t = pulseTariff(60);
    meter.SetElapsed(-5); // a dial allowance running out
    EXPECT_FALSE(meter.Advance({t, &profile, Start, Start, Start, 0}).Lire);
    meter.SetElapsed(5);
    EXPECT_FALSE(meter.Advance({nullptr, &profile, Start, At(5), At(5), 0}).Lire);

    Count(meter, t, &profile, 30);
    EXPECT_EQ(meter.Remaining(), 30u);
    meter.Reset();
    EXPECT_EQ(meter.Elapsed(), 0);
    EXPECT_EQ(meter.Remaining(), 0u);
    EXPECT_EQ(meter.SinceMark(), 0);
    // A second connection counts its periods from its own start.
    EXPECT_EQ(Lengths(Count(meter, t, &profile, 130).periodStarts, 2), (std::vector<qint64>{60, 60}));
}

TEST(ChargeMeterPeriod, ComesFromTheFreeSecondsTheLimitOrTheBandAtTheGivenMoment)
{
    FakeClock clock{EncodeDateTime(1999, 7, 4, 3, 0, 0)};
    TTaxations taxations;
    TTaxItem* pulses = AddPulseTariff(taxations); // 220 s full, 400 s reduced
    TTaxItem* tat = taxations.AddTax(u"Prova"_s, u"A tempo"_s, ttTat, {});
    tat->SetVestrel(EncodeTime(0, 10, 0));
    TProfileItem profile;

    EXPECT_EQ(TChargeMeter::Period(nullptr, &profile, Start), 0.0);
    EXPECT_EQ(TChargeMeter::Period(pulses, &profile, Start), 220.0);
    EXPECT_EQ(TChargeMeter::Period(pulses, &profile, EncodeDateTime(2001, 3, 14, 22, 0, 0)), 400.0);
    EXPECT_EQ(TChargeMeter::Period(tat, &profile, Start), 600.0);
    profile.SetAutoDisconnect(true);
    profile.SetTimeOutConnection(900);
    EXPECT_EQ(TChargeMeter::Period(tat, &profile, Start), 900.0);
    tat->SetBonusMese(3600);
    EXPECT_EQ(TChargeMeter::Period(tat, &profile, Start), 0.0) << "monthly free seconds used up";
    tat->SetBonusDisponibile(42);
    EXPECT_EQ(TChargeMeter::Period(tat, &profile, Start), 42.0);
    EXPECT_EQ(TChargeMeter::Period(tat, nullptr, Start), tat->SecondsPerScatto(tat->FasciaAt(Start)))
        << "without a profile the band's seconds a pulse";
}
