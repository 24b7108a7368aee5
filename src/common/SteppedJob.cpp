/*
 * Drives a SteppedJob from the event loop. Start queues the first slice, and each slice runs steps
 * for about 20 ms, then either queues the next slice or emits finished.
 */
#include "SteppedJob.h"

#include "VestrelError.h"

#include <QElapsedTimer>
#include <QTimer>

namespace vestrel {

// A non-positive step size becomes 1, so every Step call asks for some work.
JobRunner::JobRunner(std::unique_ptr<SteppedJob> job, qint64 stepSize, QObject* parent)
    : QObject(parent), m_job(std::move(job)), m_stepSize(stepSize > 0 ? stepSize : 1)
{
}

JobRunner::~JobRunner() = default;

void JobRunner::Start()
{
    if (m_running)
        return;
    m_running = true;
    QTimer::singleShot(0, this, &JobRunner::slice);
}

void JobRunner::Cancel()
{
    if (!m_running || m_cancelled)
        return;
    m_cancelled = true;
}

void JobRunner::slice()
{
    // Cancel only sets the flag; it takes effect here, at the start of the next queued slice.
    if (m_cancelled) {
        m_running = false;
        Q_EMIT finished(true);
        return;
    }
    QElapsedTimer timer;
    timer.start();
    bool done = m_job->Done();
    try {
        while (!done && timer.elapsed() < 20)
            done = m_job->Step(m_stepSize);
    } catch (const VestrelError& e) {
        // A VestrelError ends the job as completion does: finished reports false, and the message
        // stays in Error().
        m_error = e.message();
        done = true;
    }
    Q_EMIT progress(m_job->Percent());
    if (done) {
        m_running = false;
        Q_EMIT finished(false);
        return;
    }
    QTimer::singleShot(0, this, &JobRunner::slice);
}

} // namespace vestrel
