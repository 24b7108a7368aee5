#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace vestrel {

// Long work cut into steps, so that a caller can spread it over its event loop and stop it
// between two steps. A job knows nothing of the event loop.
class SteppedJob {
public:
    virtual ~SteppedJob() = default;
    // Does up to `count` units of work; true when the whole job is done. May raise VestrelError,
    // which ends the job.
    virtual bool Step(qint64 count) = 0;
    virtual bool Done() const = 0;
    virtual int Percent() const = 0;
};

// Runs a SteppedJob on the event loop in slices of about 20 ms, each slice queued behind the
// events that are waiting, reporting progress after each slice; Cancel() stops it before the
// next slice. The job's work never runs inside the caller of Start().
class JobRunner : public QObject {
    Q_OBJECT
public:
    // `stepSize`: the units of work asked of the job at a time within a slice.
    explicit JobRunner(std::unique_ptr<SteppedJob> job, qint64 stepSize = 2000, QObject* parent = nullptr);
    ~JobRunner() override;

    void Start();
    void Cancel();
    bool Cancelled() const { return m_cancelled; }
    bool Running() const { return m_running; }
    // The message of the VestrelError that ended the job, if one did.
    QString Error() const { return m_error; }
    SteppedJob& Work() { return *m_job; }

Q_SIGNALS:
    void progress(int percent);
    // Raised once, after the last slice, after a failure, or after Cancel().
    void finished(bool cancelled);

private:
    void slice();

    std::unique_ptr<SteppedJob> m_job;
    qint64 m_stepSize;
    QString m_error;
    bool m_cancelled = false;
    bool m_running = false;
};

} // namespace vestrel
