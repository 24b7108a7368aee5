/*
 * Tests TTimeCheck, which takes the server's lead over the local clock and corrects the system
 * clock through SystemClockService, asking first when automatic checks are off. The fixture
 * installs a MovingClock as the service, so each accepted change moves the fixture's FakeClock as
 * the real clock would move. It also fixes the check's UTC clock at `utcNow` and has the check
 * watch the data module, so a counted connection arms its timer. The destructor clears the service
 * instance, which points at a member that dies with the fixture.
 */
#include "TimeServer.h"

#include "nettime/InternetTime.h"
#include "nettime/TimeCheck.h"

#include "common/DateFormat.h"
#include "common/Timer.h"
#include "monitor/MatrixStatus.h"
#include "platform/SystemClockService.h"
#include "support/DataModuleFixture.h"

#include <QSignalSpy>

#include <optional>

namespace vestrel::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

// A TDateTime counts days, so one second is 1/86400 of a unit.
constexpr double Second = 1.0 / 86400.0;

TDateTime wholeSeconds(TDateTime value)
{
    const TimeParts t = DecodeTime(value);
    return DateOf(value) + EncodeTime(t.hour, t.minute, t.second);
}

// Setting the clock moves the test's clock by as much, as the real one would move.
class MovingClock final : public platform::SystemClockService {
public:
    // Both are kept as references, so a test that reassigns `utcNow` is seen by later changes.
    MovingClock(FakeClock& clock, const TDateTime& utcNow) : m_clock(clock), m_utcNow(utcNow) {}
    platform::SetClockResult setSystemTime(TDateTime utc) override
    {
        requests.push_back(utc);
        // The local clock moves by the requested UTC time minus `utcNow`; a request for `utcNow`
        // plus 3600 seconds moves it one hour ahead. Each request reports success.
        m_clock.setNow(m_clock.now() + (utc - m_utcNow));
        return {true, {}};
    }
    std::vector<TDateTime> requests;

private:
    FakeClock& m_clock;
    const TDateTime& m_utcNow;
};

class TimeCheckTest : public DataModuleFixture {
protected:
    TimeCheckTest()
    {
        platform::SystemClockService::setInstance(&service);
        check.SetUtcClock([this] { return utcNow; });
        check.Watch(*data);
    }
    ~TimeCheckTest() override { platform::SystemClockService::setInstance(nullptr); }

    void startManualCount()
    {
        status().SetTax(taxations.FindTax(u"Telecom - TAT Urbana"_s));
        status().SetEntryName(ManualStartKey());
        SendMtxEvent(TMtxEvent::ManualStart);
    }

    // The quarter second lets the tests see that the time set has its milliseconds cleared.
    TDateTime utcNow = EncodeDateTime(2001, 3, 14, 9, 0, 0, 250);
    MovingClock service{clock, utcNow};
    TTimeCheck check{settings, data->Status()};
};

// A lead of 1.5 seconds either way changes nothing and reports that the time is already right. A
// lead of 2.5 seconds either way is corrected without asking when checks are automatic. A lead of
// 180 seconds with checks not automatic asks once, showing "3 min 0 sec", and changes the clock
// only on Yes.
TEST_F(TimeCheckTest, CorrectsOnlyBeyondTwoSecondsAndAsksWhenNotAutomatic)
{
    struct Row {
        double seconds;
        bool automatic;
        std::optional<DialogAnswer> answer;
        QString question;
        bool changed;
    };
    const QString ask = u"L'orario di sistema deve essere spostato di: "_s;
    const std::vector<Row> rows = {
        {1.5, true, {}, {}, false},
        {-1.5, false, {}, {}, false},
        {2.5, true, {}, {}, true},
        {-2.5, true, {}, {}, true},
        {180, false, DialogAnswer::No, ask + u"3 min 0 sec\r\rModificare l'orario di sistema?"_s, false},
        {180, false, DialogAnswer::Yes, ask + u"3 min 0 sec\r\rModificare l'orario di sistema?"_s, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seconds);
        // Each row starts from empty recorders, so the counts below cover that row alone.
        service.requests.clear();
        dialogs.shown.clear();
        notices.shown.clear();
        settings.SetAutoTimeCheck(row.automatic);
        if (row.answer)
            dialogs.setNextAnswer(*row.answer);
        check.ReceiveTime(row.seconds * Second);
        ASSERT_EQ(dialogs.shown.size(), row.question.isEmpty() ? 0u : 1u);
        if (!row.question.isEmpty()) {
            EXPECT_EQ(dialogs.shown[0].text, row.question);
        }
        if (!row.changed) {
            EXPECT_TRUE(service.requests.empty());
            if (row.question.isEmpty()) {
                EXPECT_EQ(noticesWith(u"Il computer segna già l'ora esatta!"_s), 1);
            }
            continue;
        }
        ASSERT_EQ(service.requests.size(), 1u);
        // The current UTC time + the difference, its milliseconds set to 0.
        const TDateTime expected = utcNow + row.seconds * Second;
        const TimeParts set = DecodeTime(service.requests[0]);
        EXPECT_EQ(set.msec, 0);
        EXPECT_EQ(DecodeTime(expected).second, set.second);
        ASSERT_FALSE(notices.shown.empty());
        // The correction in the notice carries the sign of the lead.
        const QString sign = row.seconds >= 0 ? u"+"_s : u"-"_s;
        EXPECT_TRUE(notices.shown.back().text.startsWith(u"Aggiornata l'ora di sistema: "_s));
        EXPECT_TRUE(notices.shown.back().text.contains(u"\rCorrezione effettuata: "_s + sign)) << notices.shown.back().text.toStdString();
    }
}

TEST_F(TimeCheckTest, ARefusedChangeSaysWhyAndChangesNothing)
{
    // The recorder replaces MovingClock here and refuses with a reason. The notice joins the fixed
    // text and the reason with "\r".
    platform::SystemClockRecorder refusing;
    refusing.setRefusal(u"La sincronizzazione automatica dell'ora è attiva"_s);
    platform::SystemClockService::setInstance(&refusing);
    startManualCount();
    seconds(30);
    const TDateTime start = status().StartTime();
    EXPECT_FALSE(check.ChangeTime(3600 * Second));
    EXPECT_EQ(noticesWith(u"Impossibile modificare l'ora di sistema!\rControllare i diritti per modificare l'orario\r"
                          u"La sincronizzazione automatica dell'ora è attiva"_s),
              1);
    // A refused change leaves the connection's start time as it was.
    EXPECT_EQ(status().StartTime(), start);
}

// After 600 counted seconds the clock moves an hour ahead, yet one more second reads 601 seconds.
// The status must therefore shift its times with the clock. Right after the change, EndTime equals
// the new time with whole seconds.
TEST_F(TimeCheckTest, AnHourAheadDuringACountedConnectionKeepsTheElapsedTimeContinuous)
{
    startManualCount();
    seconds(600);
    const TDateTime elapsed = status().Time();
    EXPECT_NEAR(elapsed, 600 * Second, 1e-9);
    ASSERT_TRUE(check.ChangeTime(3600 * Second));
    // Taken right after the change, because the notice shows the new time to the minute.
    const QString shownAt = FormatDateTime(u"dddd d mmmm yyyy h:nn"_s, Now());
    EXPECT_NEAR(status().EndTime(), wholeSeconds(Now()), 1e-9);
    seconds(1);
    EXPECT_NEAR(status().Time(), 601 * Second, 1e-9);
    EXPECT_NEAR(status().EndTime(), Now(), 1.0 * Second);
    EXPECT_EQ(noticesWith(u"Aggiornata l'ora di sistema: "_s + shownAt + u"\rCorrezione effettuata: +1 h 0 min 0 sec"_s),
              1);
}

TEST_F(TimeCheckTest, ACountedConnectionChecksOnceAfterFortySeconds)
{
    TimeServer server(QByteArray("\xE3\x4B\x6C\x80", 4));
    settings.SetTimeServer(u"127.0.0.1"_s);
    settings.SetAutoTimeCheck(true);
    check.InternetTimeControl().SetPort(server.port());
    // The clock trails the server's answer by 1.5 seconds, inside the tolerance, so the check runs
    // but reports the time already right. The timer has not fired at 39 seconds, fires and
    // disables itself at 40, opens no second connection in the next 120 seconds, and stays off
    // after the stop.
    utcNow = TInternetTime::ConvertTime(QByteArray("\xE3\x4B\x6C\x80", 4)) - 1.5 * Second;
    QSignalSpy received(&check.InternetTimeControl(), &TInternetTime::OnReceiveTime);

    EXPECT_FALSE(check.TimerCheckTime().isEnabled());
    startManualCount();
    EXPECT_TRUE(check.TimerCheckTime().isEnabled());
    seconds(39);
    EXPECT_EQ(server.connections, 0);
    seconds(1);
    EXPECT_FALSE(check.TimerCheckTime().isEnabled());
    EXPECT_EQ(noticesWith(u"Avviata la procedura di aggiornamento dell'orario di sistema"_s), 1);
    ASSERT_TRUE(received.wait(20000));
    EXPECT_EQ(noticesWith(u"Il computer segna già l'ora esatta!"_s), 1);
    seconds(120);
    EXPECT_EQ(server.connections, 1);
    SendMtxEvent(TMtxEvent::ManualStop);
    EXPECT_FALSE(check.TimerCheckTime().isEnabled());
}

// With no time server set, the manual check says where to set one and never starts the client.
TEST_F(TimeCheckTest, TheMenuNeedsATimeServer)
{
    startManualCount();
    settings.SetTimeServer(QString());
    check.CheckNow();
    EXPECT_EQ(noticesWith(u"Per impostare l'orario occorre specificare un Time Server (NTP)\r"
                          u"\"Impostazioni->Sistema->Generale->Time Server\""_s),
              1);
    EXPECT_FALSE(check.InternetTimeControl().Running());
}

} // namespace
} // namespace vestrel::testing
