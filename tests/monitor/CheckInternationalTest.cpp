/*
 * Tests the background check that reads each phonebook entry of a simulated dial-up service and
 * hands back, on the main thread, each entry whose dialled number starts with a prefix. The
 * fixture sets up three entries; run() starts the check, can stop it at once, and waits for its
 * end while the event loop serves the hand-overs. The cases cover matching, an empty prefix, a
 * failing phonebook read, an early stop and destroying a check whose hand-over is never served.
 */
#include "monitor/CheckInternationalThread.h"

#include "platform/SimulatedDialUp.h"
#include "support/QStringPrinter.h"
#include "support/UnservedCalls.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

using namespace vestrel;
using namespace vestrel::platform;
using namespace Qt::Literals::StringLiterals;

namespace {

class CheckInternational : public ::testing::Test {
protected:
    CheckInternational()
    {
        // Londra's dialled number is built from the country code, area code and number
        // (0044207946); Solo locale, with its flag false, is reported as written (0044123); Casa
        // is never reported.
        dialUp.setEntryProperties(u"Londra"_s, {u"7946"_s, u"20"_s, 44, true});
        dialUp.setEntryProperties(u"Casa"_s, {u"1234"_s, u"02"_s, 39, true});
        dialUp.setEntryProperties(u"Solo locale"_s, {u"0044123"_s, u"20"_s, 44, false});
    }

    // Runs the check to its end, serving its hand-overs as the event loop would.
    QStringList run(const QString& prefix, bool stopAtOnce = false)
    {
        QStringList found;
        TCheckInternationalThread check(dialUp, prefix, [&](const QString& entry, const QString& number) {
            // Each hand-over must arrive on the application's main thread, not the worker's.
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            found.append(entry + u' ' + number);
        });
        check.Start();
        if (stopAtOnce)
            check.Stop();
        // qWaitFor runs the event loop for up to 30 seconds, which is what delivers the queued
        // hand-overs.
        EXPECT_TRUE(QTest::qWaitFor([&] { return check.IsFinished(); }, 30'000));
        return found;
    }

    SimulatedDialUp dialUp;
};

TEST_F(CheckInternational, WarnsOfEveryEntryDiallingTheInternationalPrefix)
{
    EXPECT_EQ(run(u"00"_s), (QStringList{u"Londra 0044207946"_s, u"Solo locale 0044123"_s}));
    // A longer prefix still matches both entries, since both numbers begin with 0044.
    EXPECT_EQ(run(u"0044"_s).size(), 2);
}

TEST_F(CheckInternational, EmptyPrefixMatchesNothing)
{
    EXPECT_TRUE(run(QString()).isEmpty());
}

TEST_F(CheckInternational, FailingPhonebookEndsTheCheckSilently)
{
    // The next properties read fails with code 600.
    dialUp.failNext(SimulatedDialUp::Operation::Properties, 600);
    EXPECT_TRUE(run(u"00"_s).isEmpty()) << "the first entry's failure ends it";
}

TEST_F(CheckInternational, NothingIsHandedOverOnceStopped)
{
    EXPECT_TRUE(run(u"00"_s, true).isEmpty());
}

TEST_F(CheckInternational, DestroyingARunningCheckDoesNotWaitForTheUserInterface)
{
    // The worker blocks in its first hand-over, which is never served: the destructor frees it.
    auto check = std::make_unique<TCheckInternationalThread>(dialUp, u"00"_s, [](const QString&, const QString&) {
        ADD_FAILURE() << "delivered after the end";
    });
    // Hand-overs posted to the check are counted but never served, so the worker stays blocked in
    // its first one.
    const vestrel::testing::UnservedCalls unserved(check.get());
    check->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return unserved.count() == 1; }, 30'000));
    // Destroying the check must return even though the worker is blocked; the events processed
    // afterwards must not reach the callback.
    check.reset();
    QCoreApplication::processEvents();
}

} // namespace
