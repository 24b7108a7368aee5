// The balloons through the desktop's notifications, against python3-dbusmock's notification
// daemon on a private bus.
#include "platform/PrivateBus.h"

#include "common/Registry.h"
#include "platform/DesktopNotifications.h"
#include "support/QStringPrinter.h"
#include "ui/NoteBalloon.h"
#include "ui/TrayBalloons.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vestrel::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

// The well-known bus name and object path of the notification daemon; notifies() filters the
// recorded calls by them.
const QString Daemon = u"org.freedesktop.Notifications"_s;
const QString DaemonPath = u"/org/freedesktop/Notifications"_s;

class DesktopNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pointing the registry at the temporary folder means each test starts with no stored
        // options, and WriteRegBool writes only there.
        ASSERT_TRUE(m_dir.isValid());
        SetRegistryFile(m_dir.filePath(u"Vestrel.ini"_s));
        // Without the mock's tools the test is skipped, not failed.
        const QString missing = PrivateBus::missingTools();
        if (!missing.isEmpty()) {
            GTEST_SKIP() << "no D-Bus mock: " << missing.toStdString();
        }
        ASSERT_TRUE(bus.start()) << bus.error().toStdString();
    }
    // Clearing the file name stops later tests from reading this test's temporary registry.
    void TearDown() override { SetRegistryFile(QString()); }

    // Only the Notify calls are kept, in recorded order, so index 0 is the first show().
    std::vector<PrivateBus::Call> notifies()
    {
        std::vector<PrivateBus::Call> found;
        for (const PrivateBus::Call& call : bus.calls(Daemon, DaemonPath))
            if (call.method == u"Notify"_s)
                found.push_back(call);
        return found;
    }

    QTemporaryDir m_dir;
    PrivateBus bus;
};

TEST_F(DesktopNotificationsTest, ChosenBalloonsGoToTheDesktopAndReplaceTheirOwnNote)
{
    ASSERT_TRUE(bus.startTemplate(u"notification_daemon"_s, Daemon)) << bus.error().toStdString();
    // The desktop route is taken only when this option is set before the show() calls.
    WriteRegBool(u"Options"_s, u"NotificheDesktop"_s, true);
    TrayBalloons balloons;
    balloons.SetDesktopNotifications(std::make_unique<platform::DesktopNotifications>(bus.connection()));

    // The \r must reach the daemon as \n, and <, > and & must arrive escaped as markup entities,
    // as the body check below shows.
    balloons.show(Balloon::Notice, u"Sconnesso!\rCosto <1000> & più"_s);
    balloons.show(Balloon::Greeting, u"Buon Natale!"_s, u"*** A U G U R I ***"_s);
    balloons.show(Balloon::Notice, u"Connesso!"_s);
    // A note sent to the desktop does not also appear as the program's own balloon.
    EXPECT_FALSE(balloons.balloon(Balloon::Notice).isVisible());
    EXPECT_FALSE(balloons.balloon(Balloon::Greeting).isVisible());

    const std::vector<PrivateBus::Call> calls = notifies();
    ASSERT_EQ(calls.size(), 3u) << bus.error().toStdString();
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout
    EXPECT_EQ(calls[0].args.value(0).toString(), u"Vestrel"_s);
    // The first note replaces nothing, so its replaces_id is 0. The third call, the Notice
    // balloon's second note, carries a non-zero id so that it replaces the first.
    EXPECT_EQ(calls[0].args.value(1).toUInt(), 0u);
    EXPECT_EQ(calls[0].args.value(2).toString(), u"vestrel"_s);
    EXPECT_EQ(calls[0].args.value(3).toString(), u"Vestrel"_s);
    EXPECT_EQ(calls[0].args.value(4).toString(), u"Sconnesso!\nCosto &lt;1000&gt; &amp; più"_s);
    // Each balloon kind sends its own expiry time.
    EXPECT_EQ(calls[0].args.value(7).toInt(), TrayBalloons::NoticeMs);
    EXPECT_EQ(calls[1].args.value(3).toString(), u"*** A U G U R I ***"_s);
    EXPECT_EQ(calls[1].args.value(7).toInt(), TrayBalloons::GreetingMs);
    // The notice balloon's second note replaces its first one on the desktop.
    EXPECT_NE(calls[2].args.value(1).toUInt(), 0u);
}

// Both cases fall back to the program's own balloon.
TEST_F(DesktopNotificationsTest, OwnBalloonsWhenNotChosenOrNoDaemonAnswers)
{
    {
        // The desktop's notifications are there but not chosen.
        ASSERT_TRUE(bus.startTemplate(u"notification_daemon"_s, Daemon)) << bus.error().toStdString();
        // The registry option was never written in this block, so the desktop is not chosen even
        // though the daemon answers.
        TrayBalloons balloons;
        balloons.SetDesktopNotifications(std::make_unique<platform::DesktopNotifications>(bus.connection()));
        balloons.show(Balloon::Notice, u"Sconnesso!"_s);
        EXPECT_TRUE(balloons.balloon(Balloon::Notice).isVisible());
        EXPECT_TRUE(notifies().empty());
    }
    {
        // Chosen, but nobody owns the name on this bus.
        WriteRegBool(u"Options"_s, u"NotificheDesktop"_s, true);
        // A second private bus on which no daemon owns the name, so the Notify call has no one to
        // reach.
        PrivateBus empty;
        ASSERT_TRUE(empty.start()) << empty.error().toStdString();
        TrayBalloons balloons;
        balloons.SetDesktopNotifications(std::make_unique<platform::DesktopNotifications>(empty.connection()));
        balloons.show(Balloon::Information, u"Tariffa: Telecom"_s);
        EXPECT_TRUE(balloons.balloon(Balloon::Information).isVisible());
    }
}

} // namespace
} // namespace vestrel::testing
