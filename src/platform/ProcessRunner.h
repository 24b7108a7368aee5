#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <vector>

namespace vestrel::platform {

// One program to run and wait for.
struct ProcessRequest {
    QString program;
    QStringList arguments;
    // Written to its standard input, which is then closed.
    QByteArray input;
    // Past it the program is killed and the run reports TimedOut.
    int timeoutMs = 30'000;
    // Read while waiting; when it becomes true the program is killed and the run reports Stopped.
    const std::atomic_bool* stop = nullptr;
};

struct ProcessResult {
    enum class Ending { Exited, Crashed, FailedToStart, TimedOut, Stopped };
    Ending ending = Ending::FailedToStart;
    int exitCode = -1;
    // Standard output and standard error, merged.
    QByteArray output;

    bool exited() const { return ending == Ending::Exited; }
};

// Runs programs: to the end (run) or left running on their own (startDetached, standard
// streams on /dev/null). run blocks and may be called on any thread.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    virtual ProcessResult run(const ProcessRequest& request) = 0;
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;

    // The runner on QProcess, shared by the process.
    static std::shared_ptr<ProcessRunner> system();
};

// Records what it is asked and answers with the results it is given, in turn (an exit of 0
// with no output when none is left); startDetached answers `detachedResult`.
class RecordingProcessRunner final : public ProcessRunner {
public:
    struct Call {
        ProcessRequest request;
        bool detached = false;
    };

    ProcessResult run(const ProcessRequest& request) override;
    bool startDetached(const QString& program, const QStringList& arguments) override;

    std::vector<ProcessResult> results;
    bool detachedResult = true;
    std::vector<Call> calls;
};

} // namespace vestrel::platform
