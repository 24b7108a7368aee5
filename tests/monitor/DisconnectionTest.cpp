/*
 * Exercises TDisconnection, TTimeLimitWatch, the disconnect-scheduling helpers and TStartEntryDial
 * on the fixture's scripted line. StopConnection is run from each kind of connection and checked
 * for the resulting state, questions, notices, hang-ups and logged units. The watch is tested
 * against entry and profile limits, a scheduled hour with power-off, a line that will not hang up,
 * and a stop that throws. Dialogs are answered either by the fixture's recorder or by
 * QuestionProbe, which also notes the live status at each question. The schedule helpers and the
 * start-entry dial are checked for the inputs and conditions they accept.
 */
#include "DialerFixture.h"

#include "monitor/DialerStart.h"

#include "common/Dates.h"
#include "common/Timer.h"
#include "common/SystemInfo.h"
#include "common/VestrelError.h"
#include "platform/PowerRecorder.h"

using namespace vestrel;
using namespace vestrel::platform;
using namespace vestrel::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

namespace St = DialUpState;

// Every test starts with a bound status, the default tariff, and a Casa entry with a saved login.
class Disconnection : public DialerFixture {
protected:
    Disconnection()
    {
        bindStatus();
        status.SetTax(tax(u"Telecom - TAT Urbana"_s));
        addEntry(u"Casa"_s);
    }

    // A line of "Casa" that is up, counted as the poll sees it.
    void onlineConnection()
    {
        // A Connected line appears in the script. One second lets the poll find it, and
        // OnRasOnLine takes the machine to RasConnected.
        dialUp.addConnection(u"Casa"_s, St::Connected, u"10.0.0.9"_s);
        seconds(1);
        ASSERT_TRUE(IsMtxState(TMtxState::RasConnected));
    }

    // Counts only yes/no questions and ignores information and error dialogs.
    int questions() const
    {
        return int(std::count_if(dialogs.shown.begin(), dialogs.shown.end(),
                                 [](const auto& s) { return s.kind == DialogKind::YesNo; }));
    }
};

// Answers the questions and notes what the live status was when each was asked.
class QuestionProbe final : public Dialogs {
public:
    // Takes over the process-wide Dialogs instance for its lifetime and restores the previous one
    // when destroyed. Probes therefore have to be destroyed in the reverse order of their
    // creation.
    QuestionProbe(const TStatus& status, DialogAnswer answer)
        : m_status(status), m_answer(answer), m_previous(&Dialogs::instance())
    {
        Dialogs::setInstance(this);
    }
    ~QuestionProbe() override { Dialogs::setInstance(m_previous); }

    DialogAnswer show(DialogKind kind, const QString& text) override
    {
        // Elapsed and QuestionPending are read while the question is being asked, so the test can
        // see the status as it was during the question.
        asked.push_back({text, m_status.Elapsed(), m_status.QuestionPending()});
        // Only yes/no questions get the chosen answer; every other kind is answered with Ok.
        return kind == DialogKind::YesNo ? m_answer : DialogAnswer::Ok;
    }

    struct Asked {
        QString text;
        qint64 elapsed;
        bool pending;
    };
    std::vector<Asked> asked;

private:
    const TStatus& m_status;
    DialogAnswer m_answer;
    Dialogs* m_previous;
};

enum class Before { TapiCall, ManualCountWithALine, OnlineLine, OwnDial };

// askTapi is passed to StopConnection, and the remaining fields are the expected results. A null
// notice means that no notice may be shown at all.
struct StopCase {
    const char* name;
    Before before;
    bool askTapi;
    DialogAnswer answer;
    TMtxState after;
    int questions;
    const char16_t* notice;
    bool hungUp;
    int logged;
};

class StopConnection : public Disconnection, public ::testing::WithParamInterface<StopCase> {
protected:
    void bringUp(Before before)
    {
        switch (before) {
        case Before::TapiCall:
            SendMtxEvent(TMtxEvent::TapiConnected);
            break;
        case Before::ManualCountWithALine:
            ras.SetCheckBusy(false); // the line is up, but the count is the manual one
            status.SetEntryName(ManualStartKey());
            SendMtxEvent(TMtxEvent::ManualStart);
            dialUp.addConnection(u"Casa"_s, St::Connected);
            break;
        case Before::OnlineLine:
            onlineConnection();
            break;
        case Before::OwnDial:
            // One second is longer than the 100 ms wait but shorter than the script needs to go
            // online, so the machine is caught while dialling.
            dialer.DialEntry(u"Casa"_s, 100);
            seconds(1);
            ASSERT_TRUE(IsMtxState(TMtxState::RasDialing));
            ASSERT_TRUE(dialer.IsOpen());
            break;
        }
    }
};

} // namespace

TEST_P(StopConnection, StopsWhatTheStateAllows)
{
    const StopCase& c = GetParam();
    // An ASSERT inside a helper returns only from that helper, so this wrapper stops the test when
    // bringUp failed.
    ASSERT_NO_FATAL_FAILURE(bringUp(c.before));
    dialogs.setNextAnswer(c.answer);
    // Notices raised while bringing the line up are dropped, so only the stop's own notices are
    // checked.
    notices.shown.clear();

    disconnection.StopConnection(c.askTapi);

    EXPECT_TRUE(IsMtxState(c.after)) << status.ConnectionStateText().toStdString();
    EXPECT_EQ(questions(), c.questions);
    if (c.notice) {
        EXPECT_TRUE(noticed(QString::fromUtf16(c.notice)));
    } else {
        EXPECT_TRUE(notices.shown.empty());
    }
    EXPECT_EQ(!dialUp.hangUps().empty(), c.hungUp);
    // Whatever the case, no connection is left in the script.
    EXPECT_EQ(dialUp.connectionCount(), 0);
    EXPECT_EQ(log.Units().Count(), c.logged);
    EXPECT_FALSE(dialer.IsOpen());
}

// A TAPI call is asked about only when askTapi is set, and it goes on only after the answer No. A
// manual count and an online line are hung up and logged without a question, even with askTapi
// set. An own dial is hung up but logs nothing.
INSTANTIATE_TEST_SUITE_P(
    States, StopConnection,
    ::testing::Values(
        StopCase{"TapiCallAnsweredNoGoesOn", Before::TapiCall, true, DialogAnswer::No, TMtxState::TapiStart, 1,
                 nullptr, false, 0},
        StopCase{"TapiCallAnsweredYesStopsCounting", Before::TapiCall, true, DialogAnswer::Yes, TMtxState::Idle, 1,
                 nullptr, false, 1},
        StopCase{"TapiCallUnaskedStopsCounting", Before::TapiCall, false, DialogAnswer::No, TMtxState::Idle, 0,
                 nullptr, false, 1},
        StopCase{"ManualCountStopsAndTheLineGoesToo", Before::ManualCountWithALine, true, DialogAnswer::No,
                 TMtxState::Idle, 0, u"Interruzione conteggio avvio manuale", true, 1},
        StopCase{"OnlineLineIsHungUpAndItsEndIsCounted", Before::OnlineLine, true, DialogAnswer::No, TMtxState::Idle,
                 0, u"Interruzione connessione Ras in corso...", true, 1},
        StopCase{"OwnDialIsCancelled", Before::OwnDial, false, DialogAnswer::No, TMtxState::Idle, 0,
                 u"Interruzione selezione Ras", true, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// dueAt is the second at which the limit fires: the active timeout plus one, so a 3600-second
// limit fires at 3601.
struct LimitCase {
    const char* name;
    bool entryOn;
    qint32 entryTimeOut;
    bool entryAsks;
    bool profileOn;
    qint32 profileTimeOut;
    bool profileAsks;
    DialogAnswer answer;
    qint64 dueAt;
    bool asked;
    bool stopped;
};

class TimeLimit : public Disconnection, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(TimeLimit, FiresAfterTheLastAllowedSecond)
{
    const LimitCase& c = GetParam();
    status.SetEntryName(ManualStartKey());
    TEntryItem* entry = status.Entry();
    entry->SetAutoDisconnect(c.entryOn);
    entry->SetTimeOutConnection(c.entryTimeOut);
    entry->SetAskDisconnect(c.entryAsks);
    TProfileItem* profile = status.Profile();
    profile->SetAutoDisconnect(c.profileOn);
    profile->SetTimeOutConnection(c.profileTimeOut);
    profile->SetAskDisconnect(c.profileAsks);
    QuestionProbe probe(status, c.answer);
    // ManualStart starts counting, and the fixture's OnCountingStarted hook starts the watch.
    SendMtxEvent(TMtxEvent::ManualStart);
    ASSERT_TRUE(watch.IsEnabled());

    // dueAt minus one seconds pass without a question or notice, and the single second after that
    // fires the limit.
    seconds(int(c.dueAt) - 1);
    EXPECT_TRUE(probe.asked.empty());
    EXPECT_FALSE(noticed(u"Tempo di connessione scaduto!!!"_s));
    seconds(1);
    EXPECT_TRUE(noticed(u"Tempo di connessione scaduto!!!"_s));
    EXPECT_FALSE(watch.IsEnabled());

    ASSERT_EQ(probe.asked.size(), c.asked ? 1u : 0u);
    if (c.asked) {
        EXPECT_EQ(probe.asked[0].text, u"Tempo scaduto!!!\r\rInterrompi la connessione?"_s);
        // While the question is shown, Elapsed equals dueAt and a question is pending. The pending
        // flag is cleared once it is answered.
        EXPECT_EQ(probe.asked[0].elapsed, c.dueAt);
        EXPECT_TRUE(probe.asked[0].pending);
    }
    EXPECT_FALSE(status.QuestionPending());
    ASSERT_EQ(log.Units().Count(), c.stopped ? 1 : 0);
    if (c.stopped) {
        // A stopped count lasts exactly dueAt seconds from start to finish.
        EXPECT_EQ(SecondsOf(log.Units()[0]->F() - log.Units()[0]->I()), c.dueAt);
    }
}

// In ProfileLimitAskedNo the entry's 30 seconds are ignored because the entry's limit is off. In
// EntryLimitWinsWhenBothAreDue both limits are 60 and both ask, yet only one question is shown,
// and No keeps the count going.
INSTANTIATE_TEST_SUITE_P(
    Limits, TimeLimit,
    ::testing::Values(
        LimitCase{"EntryLimitAskedYes", true, 3600, true, false, 0, false, DialogAnswer::Yes, 3601, true, true},
        LimitCase{"EntryLimitUnasked", true, 60, false, false, 0, false, DialogAnswer::No, 61, false, true},
        LimitCase{"ProfileLimitAskedNo", false, 30, true, true, 120, true, DialogAnswer::No, 121, true, false},
        LimitCase{"EntryLimitWinsWhenBothAreDue", true, 60, true, true, 60, true, DialogAnswer::No, 61, true, false}),
    [](const auto& row) { return std::string(row.param.name); });

// After No, the watch stays silent even ten minutes later. Starting it again asks at the next
// second, since the limit has already passed.
TEST_F(Disconnection, NoToTheLimitIsNotAskedAgainUntilTheWatchRestarts)
{
    status.Profile()->SetAutoDisconnect(true);
    status.Profile()->SetTimeOutConnection(60);
    onlineConnection();
    seconds(61);
    EXPECT_EQ(questions(), 1);
    seconds(600);
    EXPECT_EQ(questions(), 1);
    EXPECT_TRUE(IsMtxState(TMtxState::RasConnected));

    watch.Start();
    seconds(1);
    EXPECT_EQ(questions(), 2);
}

// The hour is 30 s away and the profile limit is 30 s. Within 31 s the hour takes precedence: a
// notice, a hang-up and a power-off request, with no question asked.
TEST_F(Disconnection, ScheduledHourHangsUpAndPowersOffBeforeAnyLimit)
{
    PowerRecorder power;
    PowerService::setInstance(&power);
    status.Profile()->SetAutoDisconnect(true);
    status.Profile()->SetTimeOutConnection(30);
    onlineConnection();
    status.SetScheduledDisconnect(Now() + EncodeTime(0, 0, 30));
    status.SetShutdownAtDisconnect(true);
    notices.shown.clear();

    seconds(31); // the profile limit is due in the last of these seconds
    // The recorder is uninstalled before the checks, because it is a local that must not stay
    // installed if an expectation fails.
    PowerService::setInstance(nullptr);
    EXPECT_EQ(noticeTexts(), (std::vector<QString>{u"E' l'ora X di disconnessione!!!"_s,
                                                   u"Interruzione connessione Ras in corso..."_s,
                                                   u"Chiusura di "_s + OSName() + u" in corso..."_s}));
    EXPECT_EQ(power.requests(), std::vector<bool>{false}) << "not forced";
    EXPECT_EQ(questions(), 0) << "the profile limit is due too, but the hour comes first";
    EXPECT_EQ(log.Units().Count(), 1);
    EXPECT_EQ(status.ScheduledDisconnect(), 0.0) << "cleared by the reset after the connection";
    EXPECT_TRUE(status.ShutdownAtDisconnect());
}

TEST_F(Disconnection, LineThatWillNotGoKeepsTheHourDueButPowerOffIsAskedOnce)
{
    status.Profile()->SetAutoDisconnect(true);
    status.Profile()->SetTimeOutConnection(1);
    onlineConnection();
    // Hang-ups now take an hour of simulated time, so the line stays up for the whole test.
    dialUp.setHangUpDelay(3600 * 1000);
    status.SetScheduledDisconnect(Now());
    status.SetShutdownAtDisconnect(true);

    seconds(5);
    EXPECT_GE(dialUp.hangUps().size(), 4u) << "the stop is tried again every second";
    EXPECT_EQ(questions(), 0) << "while the hour is due the limits wait";
    std::vector<QString> errors;
    for (const auto& s : dialogs.shown)
        if (s.kind == DialogKind::Error)
            errors.push_back(s.text);
    // Only one error is shown, even though the stop is tried at least four times.
    EXPECT_EQ(errors, std::vector<QString>{u"Impossibile chiudere "_s + OSName() +
                                           u"\r[Spegnimento non disponibile su questo sistema]"_s});
}

TEST_F(Disconnection, FailedStopAtTheHourIsANoticeAndTheWatchGoesOn)
{
    SendMtxEvent(TMtxEvent::TapiConnected);
    bool failOnce = true;
    // The first stop throws. The watch turns the exception into a notice and tries again a second
    // later, and that attempt stops counting and logs the call.
    machine.OnStopCounting = [&](TMtxMatrixStatus*) {
        if (std::exchange(failOnce, false))
            throw VestrelError(u"guasto"_s);
        status.StopCounting();
    };
    status.SetScheduledDisconnect(Now());

    seconds(1);
    ASSERT_TRUE(IsMtxState(TMtxState::TapiStart));
    const auto texts = noticeTexts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& t) {
        return t.startsWith(u"Problema durante la disconnessione: "_s) && t.endsWith(u"guasto"_s);
    }));
    seconds(1);
    EXPECT_TRUE(IsMtxState(TMtxState::Idle));
    EXPECT_EQ(log.Units().Count(), 1);
}

TEST_F(Disconnection, ScheduleRefusesAMomentThatHasPassed)
{
    const TDateTime now = Now();
    // A moment a minute ago and the present moment are both refused, each with the same dialog.
    for (const TDateTime moment : {now - EncodeTime(0, 1, 0), now}) {
        EXPECT_FALSE(schedule::Schedule(status, moment, moment, true));
        ASSERT_FALSE(dialogs.shown.empty());
        EXPECT_EQ(dialogs.shown.back().text, u"Uhm...l'orario specificato è già trascorso..."_s);
    }
    EXPECT_EQ(status.ScheduledDisconnect(), 0.0);
    EXPECT_FALSE(status.ShutdownAtDisconnect());
    // With nothing scheduled, the picker's initial moment is now.
    EXPECT_EQ(schedule::InitialMoment(status), now);
}

TEST_F(Disconnection, ScheduleTakesTheDateOfOnePickerAndTheTimeOfTheOther)
{
    // The date comes from the first argument and the time of day from the second, so a time taken
    // from another day lands on the current date.
    const TDateTime otherDay = EncodeDateTime(1999, 7, 1, 12, 30, 15);
    ASSERT_TRUE(schedule::Schedule(status, Now(), otherDay, true));
    EXPECT_EQ(status.ScheduledDisconnect(), EncodeDateTime(2001, 3, 14, 12, 30, 15));
    EXPECT_TRUE(status.ShutdownAtDisconnect());
    EXPECT_TRUE(noticed(u"Disconnessione programmata: mercoledì 14 marzo 2001 12:30:15"_s));
    EXPECT_EQ(schedule::InitialMoment(status), status.ScheduledDisconnect());

    schedule::Cancel(status);
    EXPECT_EQ(status.ScheduledDisconnect(), 0.0);
    EXPECT_FALSE(status.ShutdownAtDisconnect());
    EXPECT_TRUE(noticed(u"Annullata la disconnessione programmata"_s));
}

TEST_F(Disconnection, HoursBoxMovesThePickersOnlyForAWholeNumber)
{
    // Only a whole number after trimming moves the pickers. Blanks around it are accepted, but
    // empty text, a decimal comma or a word give no moment.
    const struct {
        const char16_t* text;
        std::optional<int> hours;
    } rows[] = {{u"3", 3}, {u" 2 ", 2}, {u"0", 0}, {u"", std::nullopt}, {u"1,5", std::nullopt},
                {u"tre", std::nullopt}};
    for (const auto& row : rows) {
        const QString text = QString::fromUtf16(row.text);
        const std::optional<TDateTime> moment = schedule::MomentInHours(text);
        ASSERT_EQ(moment.has_value(), row.hours.has_value()) << text.toStdString();
        if (row.hours) {
            EXPECT_EQ(DateTimeToMSecs(*moment), DateTimeToMSecs(Now()) + *row.hours * 3600000LL) << text.toStdString();
        }
    }
}

struct StartCase {
    const char* name;
    bool winStart;
    qint32 lineState; // -1: no line
    bool removeEntry;
    bool dials;
};

class StartDial : public Disconnection, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartDial, DialsTheStartEntryOnlyWhenAllIsQuiet)
{
    const StartCase& c = GetParam();
    status.Profile()->SetRasStartEntry(u"Casa"_s);
    status.Profile()->SetTimeWaitApplications(5);
    status.SetStartedAtWinStart(c.winStart);
    ras.SetCheckBusy(false);
    TStartEntryDial start(status, ras, dialer);

    start.Arm();
    ASSERT_TRUE(start.IsArmed());
    if (c.lineState >= 0)
        dialUp.addConnection(u"Altra"_s, c.lineState);
    if (c.removeEntry)
        dialUp.removeEntry(u"Casa"_s);
    // After 500 ms the armed check has run and disarmed itself, whatever it decided.
    clock.advance(500);

    EXPECT_FALSE(start.IsArmed()) << "one shot";
    EXPECT_FALSE(status.StartedAtWinStart());
    // The dial waits for the applications' time, which the test never lets pass.
    EXPECT_EQ(dialer.IsOpen(), c.dials);
    EXPECT_EQ(status.DialedByProgram(), c.dials);
    if (c.dials) {
        EXPECT_EQ(dialer.Entry(), u"Casa"_s);
        // Five seconds of application wait become a delay of 5001 ms.
        EXPECT_EQ(dialer.DelayTimer()->interval(), 5001);
    }
    EXPECT_TRUE(dialUp.dials().empty());
}

// A line that is dialling, connecting or online, a start together with the session, or a missing
// entry each prevents the dial. A Disconnected line does not.
INSTANTIATE_TEST_SUITE_P(Conditions, StartDial,
                         ::testing::Values(StartCase{"Quiet", false, -1, false, true},
                                           StartCase{"LineOffline", false, St::Disconnected, false, true},
                                           StartCase{"StartedWithTheSession", true, -1, false, false},
                                           StartCase{"LineDialling", false, St::OpeningPort, false, false},
                                           StartCase{"LineConnecting", false, St::Authenticating, false, false},
                                           StartCase{"LineOnline", false, St::Connected, false, false},
                                           StartCase{"EntryGone", false, -1, true, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// Neither an empty name nor a name missing from the script's phonebook arms the dial.
TEST_F(Disconnection, StartDialIsNotArmedForAnEntryOutsideThePhonebook)
{
    TStartEntryDial start(status, ras, dialer);
    for (const QString& name : {QString(), u"Ufficio"_s}) {
        status.Profile()->SetRasStartEntry(name);
        start.Arm();
        EXPECT_FALSE(start.IsArmed()) << name.toStdString();
    }
}
