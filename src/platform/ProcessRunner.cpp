/*
 * Runs external programs through QProcess, either waiting for them (with a kill on timeout or on a
 * stop flag) or leaving them detached with their standard streams on the null device. A recording
 * runner logs each request and answers with queued results in order, so callers can be exercised
 * without real processes. system() hands out one QProcess runner shared for the life of the
 * process.
 */
#include "ProcessRunner.h"

#include <QDeadlineTimer>
#include <QProcess>

namespace vestrel::platform {

namespace {

// How often a waiting run looks at its stop flag.
constexpr int StopCheckMs = 100;

class QtProcessRunner final : public ProcessRunner {
public:
    // Waits in StopCheckMs slices rather than once up to the timeout, so a stop flag set from
    // another thread is seen within about 100 ms; a 30'000 ms timeout is checked over roughly 300
    // slices.
    ProcessResult run(const ProcessRequest& request) override
    {
        ProcessResult result;
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(request.program, request.arguments);
        // A program that never starts returns the default result: FailedToStart, exit code -1 and
        // no output.
        if (!process.waitForStarted())
            return result;
        if (!request.input.isEmpty())
            process.write(request.input);
        // Input is closed even when nothing was written, so a program reading standard input sees
        // its end instead of waiting on it.
        process.closeWriteChannel();
        const QDeadlineTimer deadline(request.timeoutMs);
        while (!process.waitForFinished(StopCheckMs)) {
            // waitForFinished also returns false when the process has already ended; breaking here
            // reads its exit code below instead of looping.
            if (process.state() == QProcess::NotRunning)
                break;
            const bool stopped = request.stop && request.stop->load();
            // A killed run keeps the output gathered so far but leaves exitCode at -1, because the
            // exit was not the program's own.
            if (stopped || deadline.hasExpired()) {
                process.kill();
                process.waitForFinished();
                result.ending = stopped ? ProcessResult::Ending::Stopped : ProcessResult::Ending::TimedOut;
                result.output = process.readAll();
                return result;
            }
        }
        result.output = process.readAll();
        result.exitCode = process.exitCode();
        result.ending = process.exitStatus() == QProcess::CrashExit ? ProcessResult::Ending::Crashed
                                                                    : ProcessResult::Ending::Exited;
        return result;
    }

    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        return process.startDetached();
    }
};

} // namespace

std::shared_ptr<ProcessRunner> ProcessRunner::system()
{
    // Built once on first call (a static local is initialised only once even across threads);
    // every caller gets the same runner.
    static const std::shared_ptr<ProcessRunner> runner = std::make_shared<QtProcessRunner>();
    return runner;
}

ProcessResult RecordingProcessRunner::run(const ProcessRequest& request)
{
    calls.push_back({request, false});
    calls.back().request.stop = nullptr; // not kept past the call
    // With no queued results each run answers an exit of 0 with no output; otherwise results are
    // handed out first in, first out.
    if (results.empty())
        return {ProcessResult::Ending::Exited, 0, {}};
    ProcessResult next = results.front();
    results.erase(results.begin());
    return next;
}

bool RecordingProcessRunner::startDetached(const QString& program, const QStringList& arguments)
{
    // Recorded as a request with no input, a zero timeout and the detached flag set, so checks can
    // tell it apart from a run.
    calls.push_back({{program, arguments, {}, 0, nullptr}, true});
    return detachedResult;
}

} // namespace vestrel::platform
