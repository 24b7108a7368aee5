/*
 * Plays sounds on a single worker thread that is fed through one pending slot guarded by m_mutex.
 * Post fills the slot and wakes the worker. run empties the slot, stops the output, waits out the
 * pause when the request asks for it, and plays; m_busy stays set meanwhile so that WaitIdle can
 * tell when everything is done. A playback error is queued to the user-interface thread through
 * m_context, and the worker blocks on m_handedOver until the handler has run.
 */
#include "WaveThread.h"

#include "platform/SoundOutput.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QThread>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

// m_context is made here, so it belongs to the constructing thread, and the queued error hand-over
// runs on that thread's event loop.
TWaveThread::TWaveThread(platform::SoundOutput& output, ErrorHandler onError, PauseWait pause)
    : m_output(output), m_onError(std::move(onError)), m_pause(std::move(pause)),
      m_context(std::make_unique<QObject>())
{
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->setObjectName(u"TWaveThread"_s);
    // The worker starts last, after every member it reads has been set.
    m_thread->start();
}

TWaveThread::~TWaveThread()
{
    // If a worker were blocked in reportError, its queued hand-over could never run while this
    // thread sits in wait(), so it is released first.
    BeginShutdown();
    {
        QMutexLocker lock(&m_mutex);
        m_quit = true;
        // A request not yet taken is dropped, not played.
        m_pending.reset();
    }
    m_wake.wakeAll();
    m_thread->wait();
}

void TWaveThread::Post(Request request)
{
    {
        QMutexLocker lock(&m_mutex);
        // Replaces a request the worker has not taken yet, so only the latest one plays.
        m_pending = std::move(request);
    }
    m_wake.wakeAll();
}

void TWaveThread::BeginShutdown()
{
    // exchange lets only the first call release the semaphore, so repeated calls add no extra
    // permits.
    if (m_shuttingDown.exchange(true))
        return;
    // Wakes a worker that waits for a hand-over that will not come.
    m_handedOver.release();
}

bool TWaveThread::WaitIdle(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        {
            QMutexLocker lock(&m_mutex);
            if (!m_pending && !m_busy)
                return true;
            if (deadline.hasExpired())
                return false;
            // Waits at most 5 ms per round so that events are handled often: a worker blocked on
            // an error hand-over only goes idle after this thread runs the queued handler.
            m_idle.wait(&m_mutex, QDeadlineTimer(5));
        }
        QCoreApplication::processEvents();
    }
}

void TWaveThread::run()
{
    QMutexLocker lock(&m_mutex);
    for (;;) {
        // The loop also absorbs spurious wake-ups.
        while (!m_quit && !m_pending)
            m_wake.wait(&m_mutex);
        if (m_quit)
            return;
        const Request request = std::move(*m_pending);
        // The slot is emptied at once, so a Post made during playback queues the next sound.
        m_pending.reset();
        m_busy = true;
        // The lock is dropped around output calls so that Post and WaitIdle never wait on the
        // device.
        lock.unlock();
        m_output.stop();
        lock.relock();
        if (request.pause) {
            // Requests posted meanwhile wait in the slot; only the end of the thread cuts it short.
            if (m_pause) {
                lock.unlock();
                m_pause(PauseMs);
                lock.relock();
            } else {
                // Post also signals m_wake, but the loop only ends on m_quit or at the deadline.
                const QDeadlineTimer pause(PauseMs);
                while (!m_quit && !pause.hasExpired())
                    m_wake.wait(&m_mutex, pause);
            }
            if (m_quit)
                return;
        }
        lock.unlock();
        // A non-empty result from play counts as a failure. The lock is released here because
        // reportError blocks.
        if (!m_output.play(request.bytes).isEmpty())
            reportError(request.source, u"Errore durante la riproduzione del file: "_s + request.fileName);
        lock.relock();
        m_busy = false;
        // Wakes WaitIdle so it can recheck the slot and m_busy.
        m_idle.wakeAll();
    }
}

bool TWaveThread::delivering() const
{
    return !m_shuttingDown && !QCoreApplication::closingDown();
}

void TWaveThread::reportError(quint64 source, const QString& text)
{
    if (!delivering() || !m_onError)
        return;
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, source, text] {
            // Released also when the handler raises, so the worker never waits for ever.
            struct Release {
                QSemaphore& done;
                ~Release() { done.release(); }
            } release{m_handedOver};
            // Checked again because shutdown may begin between posting and running.
            if (delivering())
                m_onError(source, text);
        },
        Qt::QueuedConnection);
    // Returns once the handler has finished, or once BeginShutdown has released the semaphore.
    m_handedOver.acquire();
}

} // namespace vestrel
