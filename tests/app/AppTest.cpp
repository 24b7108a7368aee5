/*
 * Tests the program's close questions, exception reports, timer sender names, Qt's Italian texts,
 * start-up error capture and the single-instance guard. ProgramCore extends the data module
 * fixture. Its constructor points the process values at the fixture's folder, and its destructor
 * points them back, so every test starts with entry "Casa" on a tariff and monitoring already
 * running. The tests drive the monitor through the helpers manualCount and onlineConnection and
 * script the dialog answers. They then check what QueryClose returns, which questions were shown,
 * the logged units and the hang-ups. The exception tests read back Exception.txt from the data
 * directory and the balloon notices.
 */
#include "app/CloseRequest.h"
#include "app/ExceptionReport.h"
#include "app/OnlyOne.h"
#include "app/VestrelApplication.h"

#include "common/ProcessValues.h"
#include "common/Timer.h"
#include "common/VestrelError.h"
#include "config/EntryItem.h"
#include "monitor/MatrixStatus.h"
#include "support/DataModuleFixture.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <stdexcept>

#include <thread>

#include <gtest/gtest.h>

namespace vestrel::testing {
namespace {

using namespace Qt::Literals::StringLiterals;
namespace St = platform::DialUpState;

// The data module as the program runs it, with an entry "Casa" on a tariff, monitoring; the data
// directory (where "Exception.txt" goes) is the fixture's folder.
class ProgramCore : public DataModuleFixture {
protected:
    ProgramCore()
    {
        // The process values are taken once; they are taken again with this folder.
        qputenv("VESTREL_DATA_DIR", dir.path().toLocal8Bit());
        InitProcessValues(ExecutablePath());
        dialUp.addEntry(u"Casa"_s);
        settings.Entrys().AssignTax(u"Casa"_s, u"Telecom - TAT Urbana"_s);
        // The status takes the same tariff as the entry, so a count started later has a tax to
        // price against.
        status().SetTax(taxations.FindTax(u"Telecom - TAT Urbana"_s));
        // Monitoring starts last, after the entry and its tariff exist.
        data->StartMonitoring();
    }
    ~ProgramCore() override
    {
        // The variable is removed first, so that re-reading the process values takes the default
        // data directory instead of this fixture's folder, which is deleted with the fixture.
        qunsetenv("VESTREL_DATA_DIR");
        InitProcessValues(ExecutablePath());
    }

    // Leaves a manual count in progress with no dial-up connection: the entry name is set to the
    // manual start key before the ManualStart event, and then seconds(30) runs.
    void manualCount()
    {
        status().SetEntryName(ManualStartKey());
        SendMtxEvent(TMtxEvent::ManualStart);
        seconds(30);
    }
    void onlineConnection()
    {
        // Adds a connected dial-up connection for "Casa" with an address. After seconds(2) the
        // monitor must be in RasConnected, which the close questions rely on.
        dialUp.addConnection(u"Casa"_s, St::Connected, u"10.0.0.9"_s);
        seconds(2);
        ASSERT_TRUE(IsMtxState(TMtxState::RasConnected));
    }
};

class CloseQuestions : public ProgramCore {
protected:
    // Members are built after the base fixture, so data already exists when the reporter takes it.
    ExceptionReporter reporter{data.get(), &settings};
};

TEST_F(CloseQuestions, ConnectedAndCancelKeepsEverythingRunning)
{
    onlineConnection();
    // Cancel makes QueryClose return false: the connection keeps counting and nothing is logged.
    dialogs.setNextAnswer(DialogAnswer::Cancel);
    EXPECT_FALSE(QueryClose(*data, reporter, false, false));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::YesNoCancel);
    EXPECT_EQ(dialogs.shown[0].text, u"Interrompere la connessione: Casa"_s);
    EXPECT_TRUE(data->Status().IsConnectionCounting());
    EXPECT_EQ(log.Units().Count(), 0);
}

TEST_F(CloseQuestions, ConnectedAndNoLogsTheCountButKeepsTheLine)
{
    onlineConnection();
    // No lets the program close and logs the count, but no hang-up is asked of the dial-up. A
    // fourth argument of true appends the pending sms note after two carriage returns.
    dialogs.setNextAnswer(DialogAnswer::No);
    EXPECT_TRUE(QueryClose(*data, reporter, false, true));
    EXPECT_EQ(dialogs.shown[0].text, u"Interrompere la connessione: Casa\r\r[Ci sono dei messaggi sms da inviare!]"_s);
    EXPECT_EQ(log.Units().Count(), 1);
    EXPECT_TRUE(dialUp.hangUps().empty());
}

TEST_F(CloseQuestions, ConnectedAndYesHangsUpAndLogs)
{
    onlineConnection();
    // Yes both hangs up the line and logs the count.
    dialogs.setNextAnswer(DialogAnswer::Yes);
    EXPECT_TRUE(QueryClose(*data, reporter, false, false));
    EXPECT_EQ(log.Units().Count(), 1);
    EXPECT_FALSE(dialUp.hangUps().empty());
}

TEST_F(CloseQuestions, CountingAndNoKeepsTheProgramOpen)
{
    // No answer is scripted here. With a count in progress, QueryClose returns false and nothing
    // is logged.
    manualCount();
    EXPECT_FALSE(QueryClose(*data, reporter, false, false));
    EXPECT_EQ(dialogs.shown[0].text, u"Il conteggio è in corso! Chiudere lo stesso?"_s);
    EXPECT_EQ(log.Units().Count(), 0);
}

TEST_F(CloseQuestions, SessionEndLogsTheCountWithoutAQuestion)
{
    onlineConnection();
    // A third argument of true is the session end: no question is shown, and the running count is
    // still logged.
    EXPECT_TRUE(QueryClose(*data, reporter, true, false));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(log.Units().Count(), 1);
}

TEST_F(CloseQuestions, NothingRunningClosesSilently)
{
    // With no connection and no count, closing needs no question.
    EXPECT_TRUE(QueryClose(*data, reporter, false, false));
    EXPECT_TRUE(dialogs.shown.empty());
}

using ExceptionReports = ProgramCore;

TEST_F(ExceptionReports, OnlyTheFirstWritesTheFileBothShowTheBalloon)
{
    ExceptionReporter reporter(data.get(), &settings);
    QObject sender;
    sender.setObjectName(u"TimerSystem"_s);
    // Only this first report creates Exception.txt. The second, with a null sender, leaves the
    // file byte for byte as it was, yet both are counted.
    reporter.ReportException(&sender, u"primo"_s);
    const QString file = DataDirectory() + u"Exception.txt"_s;
    const QByteArray first = ReadFile(file);
    reporter.ReportException(nullptr, u"secondo"_s);
    EXPECT_EQ(ReadFile(file), first);
    EXPECT_EQ(reporter.Count(), 2);

    // The report is CRLF-separated. Its last element is empty because the file ends with CRLF,
    // which is why the closing phrase is second to last.
    const QStringList lines = QString::fromUtf8(first).split(u"\r\n"_s);
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines[0], u"Vestrel: "_s + ProgramVersion() + u" debug info:"_s);
    EXPECT_EQ(lines.filter(u"Stato: "_s), QStringList{u"Stato: "_s + data->Status().ConnectionStateText()});
    EXPECT_TRUE(lines.contains(u"Monitoraggio TAPI: [disabilitato]"_s));
    EXPECT_TRUE(lines.contains(u"Orario avvio     0.00.00"_s));
    EXPECT_TRUE(lines.contains(u"Orario eccezione 10.00.00"_s));
    // The object line pairs the object name with its class name.
    EXPECT_TRUE(lines.contains(u"Oggetto          TimerSystem - QObject"_s));
    EXPECT_TRUE(lines.contains(u"«primo»"_s));
    EXPECT_EQ(lines[lines.size() - 2], u"Si verifica quando..."_s);
    EXPECT_TRUE(first.endsWith("\r\n"));

    // Counts notice balloons that start with the exception warning. There is one for each report,
    // so the second report shows a balloon even though it writes nothing.
    const auto balloons = std::count_if(notices.shown.begin(), notices.shown.end(), [](const auto& n) {
        return n.balloon == Balloon::Notice && n.text.startsWith(u"Attenzione: si è verificata l'eccezione \r«"_s);
    });
    EXPECT_EQ(balloons, 2);
    // The null sender leaves an empty description between "nell'oggetto" and the carriage return.
    EXPECT_TRUE(notices.shown.back().text.contains(u"«secondo» nell'oggetto \r"_s));
    EXPECT_TRUE(notices.shown.back().text.endsWith(u"Exception.txt a "_s + SupportAddress()));
}

TEST_F(ExceptionReports, AnErrorEscapingAnEventHandlerIsReportedAndTheProgramGoesOn)
{
    ExceptionReporter reporter(data.get(), &settings);
    QObject timer;
    timer.setObjectName(u"TimerSystem"_s);
    // The handler's VestrelError is caught inside DeliverReportingExceptions, reported once (file
    // and balloon), and reported as unhandled (false) instead of propagating.
    const bool handled =
        DeliverReportingExceptions(&timer, []() -> bool { throw VestrelError(u"guasto"_s); }, &reporter);
    EXPECT_FALSE(handled);
    EXPECT_EQ(reporter.Count(), 1);
    EXPECT_TRUE(QFile::exists(DataDirectory() + u"Exception.txt"_s));
    ASSERT_FALSE(notices.shown.empty());
    EXPECT_TRUE(notices.shown.back().text.contains(u"«guasto» nell'oggetto TimerSystem - QObject"_s));
}

TEST(ExceptionSender, ATimersTickIsReportedUnderTheTimersName)
{
    // The program's timers on the system clock tick through a system timer of their own.
    Timer timer(nullptr, u"TimerSystem"_s, 1000);
    // The Timer owns an inner QTimer child. ReportedSender maps that child back to the Timer, so
    // the report names "TimerSystem - TTimer" and not the inner timer. Any other object maps to
    // itself.
    const auto* inner = timer.findChild<QTimer*>();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(ExceptionReporter::Describe(ReportedSender(inner)), u"TimerSystem - TTimer"_s);
    QObject plain;
    EXPECT_EQ(ReportedSender(&plain), &plain);
}

TEST(QtTexts, TheStandardContextMenuSpeaksItalian)
{
    // Installing the Qt translations must succeed before Qt's own contexts (QLineEdit,
    // QPlatformTheme) answer in Italian.
    ASSERT_TRUE(InstallQtItalian(*QCoreApplication::instance()));
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Undo"), u"Ann&ulla"_s);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Annulla"_s);
}

TEST(StartErrors, EveryKindOfErrorIsCaughtWithItsText)
{
    struct Row {
        const char* name;
        std::function<void()> step;
        std::optional<QString> error;
    };
    // Each row is one kind of throw. No throw gives nullopt, VestrelError and std::exception give
    // their own text, and anything else, such as an int, gives the fixed unknown-exception text.
    const Row rows[] = {
        {"none", [] {}, std::nullopt},
        {"program error", [] { throw VestrelError(u"guasto"_s); }, u"guasto"_s},
        {"standard error", [] { throw std::runtime_error("rotto"); }, u"rotto"_s},
        {"anything else", [] { throw 42; }, u"Eccezione sconosciuta"_s},
    };
    // The row name is streamed into the failure so that a failing row identifies itself.
    for (const Row& row : rows)
        EXPECT_EQ(ErrorOf(row.step), row.error) << row.name;
}

TEST(SingleInstance, ASecondGuardHandsItsValuesToTheFirst)
{
    QTemporaryDir dir;
    TOnlyOne first(nullptr, dir.path());
    // The mutex string contains the process id, so concurrent test runs never share a guard.
    first.SetMutexStr(u"{vestrel-test-"_s + QString::number(QCoreApplication::applicationPid()) + u"}"_s);
    quint32 got1 = 0;
    quint32 got2 = 0;
    first.OnNotifyRun = [&](quint32 a, quint32 b) {
        got1 = a;
        got2 = b;
    };
    // The first guard finds no other instance and returns true. The second guard then hands its
    // two values to this one.
    ASSERT_TRUE(first.CheckInstance(2, 0));

    // The second copy runs in a thread of its own here, as it would in its own process.
    bool alreadyRun = false;
    bool secondIsFirst = true;
    // The second guard uses the same folder and the same mutex string, so it must find the first.
    std::thread second([&] {
        TOnlyOne copy(nullptr, dir.path());
        copy.SetMutexStr(first.MutexStr());
        copy.OnAlreadyRun = [&] { alreadyRun = true; };
        secondIsFirst = copy.CheckInstance(2, 7);
    });
    // The hand-over reaches the first guard through this thread's events.
    const bool notified = QTest::qWaitFor([&] { return got1 != 0; }, 30'000);
    second.join();
    EXPECT_TRUE(notified);
    EXPECT_FALSE(secondIsFirst);
    EXPECT_TRUE(alreadyRun);
    // Both values come from the second guard's CheckInstance(2, 7) call, not from the first
    // guard's own.
    EXPECT_EQ(got1, 2u);
    EXPECT_EQ(got2, 7u);
}

} // namespace
} // namespace vestrel::testing
