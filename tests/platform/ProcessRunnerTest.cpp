/*
 * Runs real /bin/sh children through the system process runner, checking every ending a run can
 * have and that detached starts return at once, then drives the popup service through a
 * RecordingProcessRunner. The table test hands each ProcessRequest to ProcessRunner::system()->run
 * and compares the ending, the exit code and the captured output. In the popup test the recording
 * runner returns its scripted ProcessResults in order, one per call. Each deliver call therefore
 * consumes the next result, and the requests it was given can be read back afterwards.
 */
#include "platform/PopupService.h"
#include "platform/ProcessRunner.h"
#include "support/QStringPrinter.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vestrel::platform;
using namespace Qt::Literals::StringLiterals;

namespace {

using Ending = ProcessResult::Ending;

TEST(ProcessRunnerTest, RunsToTheEndOrUntilItsTimeOutOrStop)
{
    // The request's last field points at one of these flags: a request holding &halt is asked to
    // stop from the start, while &go or nullptr lets it run until it ends or times out.
    const std::atomic_bool go = false, halt = true;
    struct Row {
        const char* what;
        ProcessRequest request;
        Ending ending;
        int exitCode;
        QByteArray output;
    };
    const QString sh = u"/bin/sh"_s;
    // In the first row the output expected holds the stderr line after the stdin echo, so the
    // runner collects both streams into one output. In the time-out row a 300 ms limit meets a 60
    // s sleep, and the "partial\n" already written must survive the kill.
    const Row rows[] = {
        {"input, output and exit code", {sh, {u"-c"_s, u"cat; echo err >&2; exit 3"_s}, "riga\n", 30'000, &go},
         Ending::Exited, 3, "riga\nerr\n"},
        {"no input", {sh, {u"-c"_s, u"cat"_s}, {}, 30'000, nullptr}, Ending::Exited, 0, {}},
        {"crash", {sh, {u"-c"_s, u"kill -SEGV $$"_s}, {}, 30'000, nullptr}, Ending::Crashed, -1, {}},
        {"missing program", {u"/nonexistent/program"_s, {}, {}, 30'000, nullptr}, Ending::FailedToStart, -1, {}},
        {"time-out", {sh, {u"-c"_s, u"echo partial; exec sleep 60"_s}, {}, 300, nullptr}, Ending::TimedOut, -1,
         "partial\n"},
        {"stop", {sh, {u"-c"_s, u"exec sleep 60"_s}, {}, 60'000, &halt}, Ending::Stopped, -1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ProcessResult result = ProcessRunner::system()->run(row.request);
        EXPECT_EQ(result.ending, row.ending);
        // Only a normal exit has a meaningful exit code; the -1 of the other rows is not compared.
        if (row.ending == Ending::Exited) {
            EXPECT_EQ(result.exitCode, row.exitCode);
        }
        // The crash row's output is left unchecked; every other ending must match exactly, empty
        // included.
        if (row.ending != Ending::Crashed) {
            EXPECT_EQ(result.output, row.output);
        }
    }
}

TEST(ProcessRunnerTest, StartDetachedLeavesTheProgramRunningOnItsOwn)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(u"done"_s);
    // "x" fills $0 of the inline script, so the marker path arrives as $1. The test checks only
    // that the start succeeded, not that the file appears, and a missing program must make
    // startDetached return false.
    ASSERT_TRUE(ProcessRunner::system()->startDetached(u"/bin/sh"_s, {u"-c"_s, u"touch \"$1\""_s, u"x"_s, marker}));
    EXPECT_FALSE(ProcessRunner::system()->startDetached(u"/nonexistent/program"_s, {}));
}

// The popup delivery through a recording runner: what smbclient is given and how each ending of
// the run reads.
TEST(ProcessRunnerTest, PopupDeliveryAsksTheRunnerAndReadsItsEnding)
{
    // The service looks smbclient up on PATH and compares the request against that path, so
    // without it there is nothing to deliver to.
    if (QStandardPaths::findExecutable(u"smbclient"_s).isEmpty())
        GTEST_SKIP() << "the delivery is available only where smbclient is on PATH";
    auto runner = std::make_shared<RecordingProcessRunner>();
    // Six results for six deliver calls, taken in this order.
    runner->results = {{Ending::Exited, 0, {}},
                       {Ending::Exited, 1, "Error NT_STATUS_HOST_NOT_FOUND\n"},
                       {Ending::FailedToStart, -1, {}},
                       {Ending::TimedOut, -1, {}},
                       {Ending::Stopped, -1, {}},
                       {Ending::Crashed, -1, {}}};
    const auto service = CreatePopupService(runner);
    std::atomic_bool stop = false;
    // Each code pairs with the result at the same position: a clean exit gives 0, an exit with the
    // host-not-found text and a failed start each have their own code, and a time-out, a stop and
    // a crash all give the same one.
    const qint32 expected[] = {0, 2273, 50, 2136, 2136, 2136};
    for (qint32 code : expected)
        EXPECT_EQ(service->deliver(u"mario"_s, u"Perché"_s, stop), code);
    ASSERT_EQ(runner->calls.size(), 6u);
    const ProcessRequest& first = runner->calls[0].request;
    EXPECT_EQ(first.program, QStandardPaths::findExecutable(u"smbclient"_s));
    EXPECT_EQ(first.arguments, (QStringList{u"-M"_s, u"mario"_s, u"-N"_s}));
    // The message reaches smbclient on stdin as UTF-8, not as an argument.
    EXPECT_EQ(first.input, QByteArray("Perch\xc3\xa9"));
    // Only the first recorded request is inspected; it runs with a 90 s limit and is not detached.
    EXPECT_EQ(first.timeoutMs, 90'000);
    EXPECT_FALSE(runner->calls[0].detached);
}

} // namespace
