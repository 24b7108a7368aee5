/*
 * Tests TInternetTime, the Time Protocol client. One test covers the static conversion of a
 * four-byte answer into a TDateTime. The others run checks against a loopback TimeServer, whose
 * outcome arrives through the OnReceiveTime, OnTimeError and OnStartCheck signals. The fixture
 * fixes the client's UTC clock, so the reported lead is exact.
 */
#include "TimeServer.h"

#include "nettime/InternetTime.h"

#include "common/VestrelError.h"
#include "support/QStringPrinter.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vestrel::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

const QByteArray Nov2020("\xE3\x4B\x6C\x80", 4); // 3,813,371,008 s

TEST(InternetTimeConversion, ReadsAnUnsignedBigEndianCountOfSecondsSince1900)
{
    EXPECT_NEAR(TInternetTime::ConvertTime(Nov2020), EncodeDateTime(2020, 11, 3, 5, 43, 28), 1e-9);
    // A zero count is the epoch itself, 1 January 1900, and a three-byte answer throws
    // VestrelError.
    EXPECT_DOUBLE_EQ(TInternetTime::ConvertTime(QByteArray(4, '\0')), EncodeDate(1900, 1, 1));
    // Past 0x7FFFFFFF the count keeps growing: 2036 and later, never before 1900.
    EXPECT_NEAR(TInternetTime::ConvertTime(QByteArray(4, '\xFF')), EncodeDateTime(2036, 2, 7, 6, 28, 15), 1e-9);
    EXPECT_THROW(TInternetTime::ConvertTime("abc"), VestrelError);
}

class InternetTimeCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        client.SetHost(u"127.0.0.1"_s);
        client.SetUtcClock([this] { return utcNow; });
    }
    // This is 2.5 seconds behind the time the first test decodes from Nov2020, which is the lead
    // the next test expects.
    TDateTime utcNow = EncodeDateTime(2020, 11, 3, 5, 43, 25, 500);
    TInternetTime client;
    // The spies are declared after `client`, so they are built after it and watch it from the
    // start.
    QSignalSpy received{&client, &TInternetTime::OnReceiveTime};
    QSignalSpy errors{&client, &TInternetTime::OnTimeError};
    QSignalSpy started{&client, &TInternetTime::OnStartCheck};
};

TEST_F(InternetTimeCheck, ReportsTheServersLeadOverTheLocalClock)
{
    // The answer is sent first whole, then in two writes 100 ms apart, so the client must join
    // partial reads.
    for (const bool split : {false, true}) {
        SCOPED_TRACE(split);
        received.clear();
        TimeServer server(Nov2020, split);
        client.SetPort(server.port());
        client.Check();
        EXPECT_TRUE(client.Running());
        // Because the second Check is ignored, the server sees one connection per pass and
        // `started` counts two over both passes.
        client.Check(); // ignored while running
        ASSERT_TRUE(received.wait(20000));
        EXPECT_EQ(server.connections, 1);
        // The lead is the signal's second argument, in days; multiplying by 86400 gives seconds.
        const double delta = received.at(0).at(1).toDouble();
        EXPECT_NEAR(delta * 86400.0, 2.5, 1e-4);
        EXPECT_FALSE(client.Running());
    }
    EXPECT_EQ(started.size(), 2);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(InternetTimeCheck, AnUnreachableServerIsOneError)
{
    // The probe's port is closed once the block ends, so connecting to it is refused.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        closedPort = probe.serverPort();
    }
    client.SetPort(closedPort);
    client.Check();
    ASSERT_TRUE(errors.wait(20000));
    const QString text = errors.at(0).at(1).toString();
    EXPECT_TRUE(text.startsWith(u"Il time server «127.0.0.1» non è raggiungibile!\r"_s)) << text.toStdString();
    EXPECT_GT(text.size(), 43);
    EXPECT_FALSE(client.Running());
    // LastError keeps the same text that was emitted with the signal.
    EXPECT_EQ(client.LastError(), text);
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(InternetTimeCheck, AnAnswerOfAnotherLengthEndsByTimeOut)
{
    // TimeServer closes only after a four-byte answer, so this five-byte one leaves the line open.
    // Only the 500 ms time-out can end the check, and it yields exactly one error.
    TimeServer server(QByteArray("\xE3\x4B\x6C\x80\x00", 5));
    client.SetPort(server.port());
    client.SetTimeOut(500);
    client.Check();
    ASSERT_TRUE(errors.wait(20000));
    EXPECT_EQ(errors.at(0).at(1).toString(), u"Scaduto il tempo di attesa per il time server 127.0.0.1"_s);
    EXPECT_TRUE(received.isEmpty());
    EXPECT_EQ(errors.size(), 1);
}

} // namespace
} // namespace vestrel::testing
