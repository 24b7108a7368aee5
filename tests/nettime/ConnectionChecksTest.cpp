// The checks a counted connection arms: each runs once, the time check about 40 seconds in and
// the announcement check about 70 seconds in, against a loopback time server and web site.
#include "TimeServer.h"

#include "common/Timer.h"
#include "monitor/MatrixStatus.h"
#include "nettime/ConnectionChecks.h"
#include "nettime/InternetTime.h"
#include "nettime/TimeCheck.h"
#include "services/UpdateSite.h"
#include "services/VersionCheck.h"
#include "support/DataModuleFixture.h"

#include <QSignalSpy>
#include <QTest>

namespace vestrel::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

class ConnectionChecksTest : public DataModuleFixture {
protected:
    ConnectionChecksTest() { qputenv("VESTREL_UPDATE_HOST", site.hostAndPort().toUtf8()); }
    ~ConnectionChecksTest() override { qunsetenv("VESTREL_UPDATE_HOST"); }

    UpdateSite site;
    TimeServer server{QByteArray("\xE3\x4B\x6C\x80", 4)};
    TConnectionChecks checks{settings, *data};
};

TEST_F(ConnectionChecksTest, ACountedConnectionRunsEachCheckOnce)
{
    settings.SetTimeServer(u"127.0.0.1"_s);
    settings.SetAutoTimeCheck(true);
    settings.SetCheckAnnounce(true);
    checks.Time().InternetTimeControl().SetPort(server.port());
    // Never the real clock: the answer is taken as the time it already is.
    checks.Time().SetUtcClock([] { return TInternetTime::ConvertTime(QByteArray("\xE3\x4B\x6C\x80", 4)); });
    site.files["/dorvik/info.txt"] = "";
    site.files["/dorvik/version.txt"] = "1.0.0.1";
    QSignalSpy finished(&checks.Version(), &TVersionCheck::OnFinished);

    EXPECT_FALSE(checks.Time().TimerCheckTime().isEnabled());
    EXPECT_FALSE(checks.Version().TimerCheckAnnounce().isEnabled());
    status().SetTax(taxations.FindTax(u"Telecom - TAT Urbana"_s));
    status().SetEntryName(ManualStartKey());
    SendMtxEvent(TMtxEvent::ManualStart);
    EXPECT_TRUE(checks.Time().TimerCheckTime().isEnabled());
    EXPECT_TRUE(checks.Version().TimerCheckAnnounce().isEnabled());

    seconds(40);
    QTRY_COMPARE_WITH_TIMEOUT(server.connections, 1, 20'000);
    EXPECT_TRUE(site.requests.isEmpty());
    seconds(30);
    ASSERT_TRUE(finished.wait(20'000));
    EXPECT_EQ(site.requests.value("/dorvik/info.txt"), 1);
    EXPECT_EQ(site.requests.value("/dorvik/version.txt"), 1);

    // Each timer has ended itself: nothing more until the next counted connection.
    EXPECT_FALSE(checks.Time().TimerCheckTime().isEnabled());
    EXPECT_FALSE(checks.Version().TimerCheckAnnounce().isEnabled());
    seconds(300);
    EXPECT_EQ(server.connections, 1);
    SendMtxEvent(TMtxEvent::ManualStop);
    SendMtxEvent(TMtxEvent::ManualStart);
    EXPECT_TRUE(checks.Version().TimerCheckAnnounce().isEnabled()) << "armed again by the next one";
}

} // namespace
} // namespace vestrel::testing
