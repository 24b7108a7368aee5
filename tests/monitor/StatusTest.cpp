/*
 * Drives the status counter through machine events and clock seconds, and checks what it charges,
 * logs, announces and asks. The Status fixture adds helpers: one builds a pulse tariff with a
 * chosen pulse length and free seconds, the other finds the elapsed seconds at which pulse periods
 * begin. A second group plants a Status.dat left by an interrupted connection. It then checks how
 * the next start offers that connection, logs it, drops it or leaves it pending.
 */
#include "StatusFixture.h"

#include "config/GateWayCredentialItem.h"

#include "common/Dates.h"
#include "support/TestFiles.h"

#include <QFile>

using namespace vestrel;
using namespace vestrel::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

class Status : public StatusFixture {
protected:
    // Elapsed second at which each new period begins (Remaining jumps back up).
    std::vector<qint64> periodStarts(int count)
    {
        // Remaining is the seconds left in the current pulse period, so a rise from one second to
        // the next marks a new period, recorded at the elapsed second where it happens.
        std::vector<qint64> starts;
        seconds(1); // the first second fills Remaining in
        quint32 last = status.Remaining();
        // Starts at 1 because the first second was ticked above, so count seconds pass in all.
        for (int i = 1; i < count; ++i) {
            seconds(1);
            if (status.Remaining() > last)
                starts.push_back(status.Elapsed());
            last = status.Remaining();
        }
        return starts;
    }

    // A pulse tariff with one full band all day, `secondsPerPulse` a pulse, 127 Lire a pulse.
    TTaxItem* pulseTariff(double secondsPerPulse, quint32 freeSeconds = 0)
    {
        // The pulse length is a double so that a fractional period such as 96.5 seconds can be
        // tested; one pulse is charged at the answer.
        TTaxItem* t = taxations.AddTax(u"Prova"_s, u"Impulsi"_s, ttScatti, {});
        t->SetScattiIntera(secondsPerPulse);
        t->SetCostoFissoIntera(127);
        t->SetScattiAllaRisposta(1);
        // The weekday, Saturday and holiday tables each get the same single full-band entry, so
        // the clock's date cannot change the band.
        for (TBandItems* table : {&t->BandsFeriali(), &t->BandsSabato(), &t->BandsFestivi()})
            SetTable(*table, {{0, 0, foIntera}});
        if (freeSeconds) {
            t->SetBonusMese(int(freeSeconds));
            // The bonus month is March 2001, the month of the fixture's clock, so the free seconds
            // count as this month's.
            t->SetMeseBonus(EncodeDate(2001, 3, 1));
            t->SetBonusDisponibile(freeSeconds);
        }
        return t;
    }
};

} // namespace

TEST_F(Status, ManualCountIsPricedEverySecondAndLoggedAsAvvioManuale)
{
    bindStatus();
    status.SetTax(tax(u"Telecom - TAT Urbana"_s));
    status.SetEntryName(ManualStartKey());
    SendMtxEvent(TMtxEvent::ManualStart);
    // Twenty minutes, 1200 seconds, at the looked-up tariff come to 836.4 lire.
    seconds(20 * 60);
    EXPECT_NEAR(status.CostoLire(), 836.4, 1e-9);
    SendMtxEvent(TMtxEvent::ManualStop);

    // Stopping writes one record named with the manual-start text, which starts at the clock's
    // start and lasts the 1200 seconds counted.
    ASSERT_EQ(log.Units().Count(), 1);
    const auto* record = log.Units()[0];
    EXPECT_EQ(record->N(), u"Avvio manuale"_s);
    EXPECT_EQ(record->I(), EncodeDateTime(2001, 3, 14, 10, 0, 0));
    EXPECT_EQ(SecondsOf(record->F() - record->I()), 1200);
    EXPECT_NEAR(record->L(), 836.4, 1e-9);
    // After the stop, the start tick and the start time are cleared.
    EXPECT_FALSE(status.HasStartTick());
    EXPECT_EQ(status.StartTime(), 0.0);
}

TEST_F(Status, EveryCountedConnectionLogsTheSmsGatewaysInAfresh)
{
    // Records each ResetLogins call so the test can count them.
    struct Logins final : TGateWayLogins {
        int resets = 0;
        void ResetLogins() override { ++resets; }
    } logins;
    status.SetGateWayLogins(&logins);
    status.SetTax(tax(u"Telecom - TAT Urbana"_s));
    status.SetEntryName(ManualStartKey());
    SendMtxEvent(TMtxEvent::ManualStart);
    // Each ManualStart resets the logins once: one reset after the first connection, two after the
    // second.
    EXPECT_EQ(logins.resets, 1);
    seconds(5);
    SendMtxEvent(TMtxEvent::ManualStop);
    SendMtxEvent(TMtxEvent::ManualStart);
    EXPECT_EQ(logins.resets, 2);
    SendMtxEvent(TMtxEvent::ManualStop);
    // Cleared before logins goes out of scope, so the status keeps no pointer to it.
    status.SetGateWayLogins(nullptr);
}

TEST_F(Status, PulsePeriodsCarryTheirFraction)
{
    bindStatus();
    status.SetTax(pulseTariff(96.5));
    SendMtxEvent(TMtxEvent::ManualStart);
    // 500 seconds are enough for five periods of about 96.5 seconds each.
    const std::vector<qint64> starts = periodStarts(500);
    ASSERT_GE(starts.size(), 5u);
    std::vector<qint64> lengths;
    qint64 previous = 0;
    for (std::size_t i = 0; i < 5; ++i) {
        lengths.push_back(starts[i] - previous);
        previous = starts[i];
    }
    // The half second left over by each 96.5-second pulse is carried on, so the lengths run 96,
    // 96, 97, 96, 97 and add up to 482, against 482.5 for five exact periods.
    EXPECT_EQ(lengths, (std::vector<qint64>{96, 96, 97, 96, 97}));
}

TEST_F(Status, TimeLimitOfTheTariffRunsDownAndBeepsAtTheEnd)
{
    bindStatus();
    TTaxItem* urbana = tax(u"Telecom - TAT Urbana"_s);
    // A limit of ten minutes, 600 seconds, on the tariff.
    urbana->SetVestrel(EncodeTime(0, 10, 0));
    // With auto disconnect off, the connection outlives the limit, and the limit starts over at
    // 600.
    status.Profile()->SetAutoDisconnect(false);
    status.Profile()->SetSoundsEnabled(true);
    status.SetTax(urbana);
    SendMtxEvent(TMtxEvent::ManualStart);
    seconds(1);
    // After 1 second, 599 remain; after 598 more, 1 remains; the 600th second beeps once and
    // Remaining goes back to 600.
    EXPECT_EQ(status.Remaining(), 599u);
    seconds(598);
    EXPECT_EQ(status.Remaining(), 1u);
    const int beepsBefore = sounds.beeps;
    seconds(1);
    EXPECT_EQ(sounds.beeps, beepsBefore + 1);
    EXPECT_EQ(status.Remaining(), 600u);

    // The second 600-second period ends without a beep, so the count stays at one more than
    // before.
    sounds.disabled.append(u"Ring"_s); // no beep when the ring sound is off
    seconds(600);
    EXPECT_EQ(sounds.beeps, beepsBefore + 1);
}

TEST_F(Status, DialAllowanceKeepsTheChargeAtZeroUntilItHasRunOut)
{
    bindStatus();
    // A 30-second dial allowance: Elapsed starts below zero and climbs, reading -29 after one
    // second and 0 after thirty, while the charge stays at zero.
    settings.SetDialTimeTAPI(30);
    status.SetTax(tax(u"Telecom - TAT Urbana"_s));
    SendMtxEvent(TMtxEvent::RasDialing);
    seconds(1);
    EXPECT_EQ(status.Elapsed(), -29);
    seconds(29);
    EXPECT_EQ(status.Elapsed(), 0);
    EXPECT_EQ(status.CostoLire(), 0.0);
    // Once connected, the next second is elapsed second 1, and it is charged.
    SendMtxEvent(TMtxEvent::RasConnected);
    seconds(1);
    EXPECT_EQ(status.Elapsed(), 1);
    EXPECT_GT(status.CostoLire(), 0.0);
}

TEST_F(Status, FreeSecondsRunDownBeforeAnyPulseIsCharged)
{
    bindStatus();
    // 60-second pulses with 100 free seconds; each second uses up one free second, leaving 99
    // after 1 second and 1 after 99.
    TTaxItem* t = pulseTariff(60, 100);
    status.SetTax(t);
    SendMtxEvent(TMtxEvent::ManualStart);
    seconds(1);
    EXPECT_EQ(t->BonusDisponibile(), 99u);
    seconds(98);
    EXPECT_EQ(t->BonusDisponibile(), 1u);
    EXPECT_EQ(status.NumScatti(), 0); // not even the answer pulse while free seconds remain
    seconds(1);
    EXPECT_EQ(t->BonusDisponibile(), 0u);
    // Once they are gone the connection is priced with the free seconds it started with: its
    // first 100 seconds stay free and no answer pulse is charged.
    seconds(59);
    EXPECT_EQ(status.NumScatti(), 0);
    seconds(1);
    // 160 seconds in all: 100 free seconds plus one 60-second pulse period, so the first 127-lira
    // pulse comes in the 160th second.
    EXPECT_EQ(status.NumScatti(), 1);
    EXPECT_NEAR(status.CostoLire(), 127.0, 1e-9);
}

TEST_F(Status, MonthlyFreeHoursUsedUpInAConnectionAreNotChargedAfterAll)
{
    bindStatus();
    TTaxItem* noStop = tax(u"Telecom - Teleconomy No Stop"_s);
    ASSERT_NE(noStop, nullptr);
    noStop->SetMeseBonus(EncodeDate(2001, 3, 1));
    noStop->SetBonusDisponibile(600); // the last ten free minutes of the month
    status.SetTax(noStop);
    SendMtxEvent(TMtxEvent::ManualStart);
    // After 600 seconds the free seconds are used up, and the cost is still zero.
    seconds(600);
    EXPECT_EQ(status.CostoLire(), 0.0); // ending inside the free seconds costs nothing
    // 300 more seconds past the free ones cost 300 × 18 / 60 = 90 lire at this tariff's rate.
    seconds(300);
    EXPECT_EQ(noStop->BonusDisponibile(), 0u);
    EXPECT_NEAR(status.CostoLire(), 300 * 18 / 60.0, 1e-9); // the five minutes after them alone
}

TEST_F(Status, ChangingTariffRepricesAndGivesTheFreeSecondsBack)
{
    bindStatus();
    // 300 free seconds, of which 120 are used before the switch, leaving 180.
    TTaxItem* bonus = pulseTariff(60, 300);
    status.SetTax(bonus);
    SendMtxEvent(TMtxEvent::ManualStart);
    seconds(120);
    EXPECT_EQ(bonus->BonusDisponibile(), 180u);
    TTaxItem* urbana = tax(u"Telecom - TAT Urbana"_s);
    // Switching gives all 300 free seconds back to the old tariff, prices the whole connection
    // from its start under the new one, and makes the new one the default tariff.
    status.SetTax(urbana);
    EXPECT_EQ(bonus->BonusDisponibile(), 300u);
    EXPECT_NEAR(status.CostoLire(), urbana->IntervalCost(status.StartTime(), status.EndTime()).Lire, 1e-9);
    EXPECT_EQ(status.DefaultTax(), u"Telecom - TAT Urbana"_s);
}

TEST_F(Status, ConnectionThatNeverCameOnlineIsLoggedAsRasError)
{
    bindStatus();
    status.SetTax(tax(u"Telecom - TAT Urbana"_s));
    status.SetEntryName(u"Casa"_s);
    // The connection goes from connecting back to Idle without ever coming online, so its record
    // is named as an RAS error followed by the entry name.
    SendMtxEvent(TMtxEvent::RasConnecting);
    seconds(5);
    SendMtxEvent(TMtxEvent::RasIdle);
    ASSERT_EQ(log.Units().Count(), 1);
    EXPECT_EQ(log.Units()[0]->N(), u"Errore RAS - Casa"_s);
}

TEST_F(Status, DialFailureWithNothingChargedAtAnswerAsksNothing)
{
    bindStatus();
    settings.SetAskRespondingCall(true);
    // A time tariff with no answer pulse and all three fixed costs at zero, so a failed dial has
    // nothing charged at the answer.
    TTaxItem* free = taxations.AddTax(u"Prova"_s, u"Zero"_s, ttTat, {});
    free->SetScattiAllaRisposta(0);
    free->SetCostoFissoIntera(0);
    free->SetCostoFissoRidotta(0);
    free->SetCostoFissoPunta(0);
    status.SetTax(free);
    SendMtxEvent(TMtxEvent::RasDialing);
    seconds(3);
    // A failure in state 0 under this tariff ends in Idle with no dialog, even though asking about
    // answered calls is on.
    status.SetLastRasFailure(678, 0);
    status.ResolveRasFailure();
    EXPECT_TRUE(machine.State() == TMtxState::Idle);
    EXPECT_TRUE(dialogs.shown.empty());
}

namespace {

// Status.dat as a power cut leaves it, 42 minutes into a connection to Casa.
void leaveACrashedConnection(TSettings& settings, const QString& file)
{
    // Saved with a start time, a duration of 42 min 10 sec and a cost of 1500.9 lire, as the file
    // would be in the middle of a connection.
    TStatus crashed(&settings);
    crashed.SetFileName(file);
    crashed.SetEntryName(u"Casa"_s);
    crashed.SetStartTime(EncodeDateTime(2001, 3, 13, 21, 5, 0));
    crashed.SetTime(EncodeTime(0, 42, 10));
    crashed.SetCostoLire(1500.9);
    crashed.Save();
    // A power cut: the process ends here, nothing is reset.
    QFile::copy(file, file + u".cut"_s);
}

void powerCut(const QString& file)
{
    // The file is removed first because QFile::rename does not overwrite an existing file.
    QFile::remove(file);
    QFile::rename(file + u".cut"_s, file);
}

} // namespace

TEST_F(Status, UnsavedConnectionIsOfferedOnceAtTheNextStart)
{
    leaveACrashedConnection(settings, dir.filePath(u"Status.dat"_s));
    powerCut(dir.filePath(u"Status.dat"_s));

    // Answering Yes adds the connection; the question names the entry and gives the start as a
    // long Italian date, then the duration and the cost, with 1500.9 shown as 1500.
    dialogs.setNextAnswer(DialogAnswer::Yes);
    bindStatus();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              u"Attenzione: la connessione «Casa» di martedì 13 marzo 2001 delle 21:05\r"
              u"non è stata salvata probabilmente per un blocco del sistema @#@##!\r"
              u"Linux sei grande!\r\r«Sì» per aggiungere la connessione\r«No» per ignorarla "
              u"(non sarà visualizzata nelle statistiche)\r\r[Durata: 42 min 10 sec spesa: 1500 lire]"_s);
    ASSERT_EQ(log.Units().Count(), 1);
    EXPECT_EQ(log.Units()[0]->N(), u"Casa"_s);
    // After the connection is added, the status is reset, so StartTime is zero.
    EXPECT_EQ(status.StartTime(), 0.0);

    // A second status reading the same file asks nothing, so the offer is made only once.
    TStatus again(&settings);
    again.SetFileName(dir.filePath(u"Status.dat"_s));
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(Status, AConnectionTheLogHoldsAlreadyIsNotOfferedAgain)
{
    leaveACrashedConnection(settings, dir.filePath(u"Status.dat"_s));
    powerCut(dir.filePath(u"Status.dat"_s));
    // The kill came after the log was saved and before the status was reset.
    log.AddConnection({EncodeDateTime(2001, 3, 13, 21, 5, 0), EncodeDateTime(2001, 3, 13, 21, 47, 10), 0, 1500.9,
                       u"Casa"_s, {}, 0, 0, 0});
    bindStatus();
    // There is no question and no second record, and the status is reset anyway.
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(log.Units().Count(), 1);
    EXPECT_EQ(status.StartTime(), 0.0);
}

TEST_F(Status, AnUnansweredQuestionLeavesTheConnectionForLater)
{
    const QString file = dir.filePath(u"Status.dat"_s);
    leaveACrashedConnection(settings, file);
    powerCut(file);
    const QByteArray pending = ReadFile(file);
    // Cancel counts as no answer: a second dialog, a warning, says the connection stays pending,
    // and nothing is logged.
    dialogs.setNextAnswer(DialogAnswer::Cancel); // nobody there to answer
    bindStatus();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].kind, DialogKind::Warning);
    EXPECT_TRUE(dialogs.shown[1].text.startsWith(u"La connessione «Casa» rimasta in sospeso"_s));
    EXPECT_EQ(log.Units().Count(), 0);
    // A new 30-second count leaves the pending file exactly as it was, byte for byte.
    SendMtxEvent(TMtxEvent::ManualStart);
    seconds(30);
    EXPECT_EQ(ReadFile(file), pending);

    dialogs.setNextAnswer(DialogAnswer::Yes);
    // The next instance is answered Yes and adds the pending connection to the log.
    TStatus next(&settings);
    next.SetLog(&log);
    next.SetFileName(file);
    EXPECT_EQ(log.Units().Count(), 1);
}

TEST_F(Status, EntryNameSetsTheEntrysTariffOrAsksForOne)
{
    bindStatus();
    int needed = 0;
    QObject listener;
    QObject::connect(&status, &TStatus::OnTaxNeeded, &listener, [&] { ++needed; });
    // Lavoro has a tariff assigned, so setting its name selects that tariff and shows a notice
    // naming both.
    settings.Entrys().AssignTax(u"Lavoro"_s, u"Wind - Urbana"_s);
    status.SetEntryName(u"Lavoro"_s);
    ASSERT_NE(status.Tax(), nullptr);
    EXPECT_EQ(status.Tax()->DisplayName(), u"Wind - Urbana"_s);
    EXPECT_EQ(notices.shown.back().text,
              u"Imposto la tariffa Wind - Urbana associata alla connessione Lavoro"_s);
    // The manual-start key shows as its text; across both calls, OnTaxNeeded fires just once.
    status.SetEntryName(ManualStartKey());
    EXPECT_EQ(status.EntryName(), u"Avvio manuale"_s);
    EXPECT_EQ(needed, 1);
}

TEST_F(Status, WarningBeforeThePulseOncePerPeriodOrEverySecondWhenPetulant)
{
    bindStatus();
    status.Profile()->SetSoundsEnabled(true);
    status.Profile()->SetPreavviso(true);
    status.SetTax(pulseTariff(60));
    SendMtxEvent(TMtxEvent::ManualStart);
    // With 60-second pulses, seconds 45 to 59 leave 15 down to 1 remaining, and without petulance
    // only one beep comes in that stretch.
    seconds(44);
    const int before = sounds.beeps;
    seconds(15); // Remaining 15 … 1
    EXPECT_EQ(sounds.beeps, before + 1);

    // Petulant: after 46 more seconds, to elapsed 105, each of the next ten seconds beeps, with 14
    // down to 5 remaining.
    status.Profile()->SetPetulante(true);
    seconds(46);
    const int petulantBefore = sounds.beeps;
    seconds(10);
    EXPECT_EQ(sounds.beeps, petulantBefore + 10);
}

TEST_F(Status, AnAnsweredDialThatFailedIsLoggedAndItsCostTold)
{
    bindStatus();
    // The failure's state marks the call as answered, so the machine returns to Idle, the charged
    // dial is logged under the entry's name, and a notice gives its cost.
    settings.SetAskRespondingCall(true);
    status.SetTax(tax(u"Telecom - TAT Urbana"_s));
    status.SetEntryName(u"Casa"_s);
    SendMtxEvent(TMtxEvent::RasDialing);
    seconds(3);
    status.SetLastRasFailure(691, 5); // the modem answered, the login failed
    status.ResolveRasFailure();
    EXPECT_TRUE(machine.State() == TMtxState::Idle);
    ASSERT_EQ(log.Units().Count(), 1);
    EXPECT_EQ(log.Units()[0]->N(), u"Casa"_s);
    EXPECT_GT(log.Units()[0]->L(), 0.0) << "the answer is charged";
    ASSERT_FALSE(notices.shown.empty());
    EXPECT_TRUE(notices.shown.back().text.startsWith(u"La connessione a vuoto è costata "_s))
        << notices.shown.back().text.toStdString();
    EXPECT_TRUE(notices.shown.back().text.endsWith(u" £ire\rMaledizione! @#@##"_s));
}

TEST_F(Status, AFailedLineCallAsksWhetherItWasAnsweredOnlyWhenToldTo)
{
    bindStatus();
    status.SetTax(tax(u"Telecom - TAT Urbana"_s));
    // Without asking, a failed line call goes straight to Idle; with asking, it waits in Ask with
    // the answer charge counted, and NoAnswered then ends it in Idle.
    for (const bool ask : {false, true}) {
        SCOPED_TRACE(ask);
        settings.SetAskRespondingCall(ask);
        SendMtxEvent(TMtxEvent::TapiDialing);
        seconds(2);
        status.ResolveTapiFailure();
        EXPECT_TRUE(machine.State() == (ask ? TMtxState::Ask : TMtxState::Idle));
        EXPECT_TRUE(status.AnswerCharged() || !ask);
        SendMtxEvent(TMtxEvent::NoAnswered);
        EXPECT_TRUE(machine.State() == TMtxState::Idle);
    }
}

TEST_F(Status, MinLimiteIsReachedOncePerConnection)
{
    bindStatus();
    // A time tariff with one full band all day and a minute limit of 1.
    TTaxItem* t = taxations.AddTax(u"Prova"_s, u"Due tempi"_s, ttTat, {});
    for (TBandItems* table : {&t->BandsFeriali(), &t->BandsSabato(), &t->BandsFestivi()})
        SetTable(*table, {{0, 0, foIntera}});
    t->SetTatIntera1(60);
    t->SetTatIntera2(30);
    t->SetMinLimite(1);
    status.SetTax(t);
    int reached = 0;
    QObject listener;
    QObject::connect(&status, &TStatus::OnMinLimiteReached, &listener, [&] { ++reached; });
    // Over two connections, the signal fires after the first minute of each, not before, and only
    // once in the 179 seconds counted.
    for (int connection = 1; connection <= 2; ++connection) {
        SendMtxEvent(TMtxEvent::ManualStart);
        seconds(59);
        EXPECT_EQ(reached, connection - 1);
        seconds(120);
        EXPECT_EQ(reached, connection);
        SendMtxEvent(TMtxEvent::ManualStop);
    }
}

TEST_F(Status, TheBandIsAnnouncedAtTheFirstTick)
{
    std::vector<TFasciaOraria> bands;
    QObject listener;
    QObject::connect(&status, &TStatus::OnFasciaChanged, &listener,
                     [&](TStatus*, TFasciaOraria band) { bands.push_back(band); });
    // One band announcement comes after the first tick and matches the tariff's band at the
    // clock's time; five more seconds in the same band add none.
    status.SetTax(tax(u"Telecom - TAT Urbana"_s));
    bindStatus();
    seconds(1);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0], tax(u"Telecom - TAT Urbana"_s)->FasciaAt(Now()));
    seconds(5);
    EXPECT_EQ(bands.size(), 1u);
}

TEST_F(Status, AnUnsavedConnectionRefusedAtTheNextStartIsDropped)
{
    leaveACrashedConnection(settings, dir.filePath(u"Status.dat"_s));
    powerCut(dir.filePath(u"Status.dat"_s));

    // No drops the connection: nothing is logged, the status is reset, and a later read of the
    // file does not offer it again.
    dialogs.setNextAnswer(DialogAnswer::No);
    bindStatus();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(log.Units().Count(), 0);
    EXPECT_EQ(status.StartTime(), 0.0);
    TStatus again(&settings);
    again.SetFileName(dir.filePath(u"Status.dat"_s));
    EXPECT_EQ(dialogs.shown.size(), 1u) << "not asked again";
}
