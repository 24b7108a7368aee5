/*
 * Plays wave clips and generated beeps on an ALSA device through two separate channels, so a beep
 * does not cut a wave short and a wave does not cut a beep. Each channel owns a worker thread,
 * started on its first submit, that takes the latest pending clip and writes it in small chunks.
 * It stops early as soon as a newer submit or a cancel bumps the channel's generation counter.
 * Both channels count plays and failures in shared state, and a backend logs only its first
 * failure. A process-wide count of live backends frees ALSA's global configuration when the last
 * one is destroyed.
 */
#include "SoundAlsa.h"

#include "WaveFormat.h"

#include <QDeadlineTimer>
#include <QtGlobal>

#include <alsa/asoundlib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace vestrel::platform {

namespace {

constexpr int ToneRate = 48'000;
// How much the device may hold ahead: also the longest a cut-short sound goes on.
constexpr unsigned LatencyUs = 100'000;

// ALSA prints its own complaints on stderr; ours go to the log once.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

std::atomic_int liveBackends = 0;

struct Clip {
    QByteArray bytes; // shared with the caller, never copied
    qsizetype offset = 0;
    qsizetype size = 0;
    int channels = 1;
    int rate = ToneRate;
    int bits = 16;
};

} // namespace

struct AlsaSound::Shared {
    QByteArray device;
    std::atomic_bool warned = false;
    std::atomic_int delivered = 0;
    std::atomic_int failed = 0;

    // Every failure is counted, but only the first is logged, because exchange returns the flag's
    // earlier value.
    void fail(const char* what, int code)
    {
        failed.fetch_add(1);
        if (!warned.exchange(true))
            qWarning("Suoni non disponibili: %s sul dispositivo \"%s\" non è riuscita (%s); i suoni restano muti",
                     what, device.constData(), snd_strerror(code));
    }
};

// One sound at a time: a new one replaces the one waiting and cuts the one playing short.
class AlsaSound::Channel {
public:
    explicit Channel(Shared& shared) : m_shared(shared) {}

    // m_quit is set and the generation bumped under the lock, so a playing clip stops at its next
    // chunk and the idle thread leaves its loop; join then does not wait out a whole sound.
    ~Channel()
    {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
            ++m_generation;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    // Replaces any clip still pending, and the bumped generation cuts a playing clip at its next
    // chunk check; the thread is started here, lazily.
    void submit(Clip clip)
    {
        {
            std::lock_guard lock(m_mutex);
            m_pending = std::move(clip);
            ++m_generation;
            if (!m_thread.joinable())
                m_thread = std::thread([this] { run(); });
        }
        m_wake.notify_all();
    }

    void cancel()
    {
        {
            std::lock_guard lock(m_mutex);
            m_pending.reset();
            ++m_generation;
        }
        m_wake.notify_all();
    }

    // Waits in steps of at most 50 ms until nothing is pending or playing. A negative remaining
    // time means the deadline never expires, so the wait goes on in 50 ms steps; returns false
    // once the deadline passes with work left.
    bool waitIdle(QDeadlineTimer deadline)
    {
        std::unique_lock lock(m_mutex);
        while (m_pending || m_busy) {
            const qint64 left = deadline.remainingTime();
            if (left == 0)
                return false;
            m_idle.wait_for(lock, std::chrono::milliseconds(left < 0 ? 50 : std::min<qint64>(left, 50)));
        }
        return true;
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            // The predicate covers spurious wakeups; quitting takes precedence over a pending
            // clip.
            m_wake.wait(lock, [this] { return m_quit || m_pending; });
            if (m_quit)
                return;
            Clip clip = std::move(*m_pending);
            m_pending.reset();
            // Captured while still locked, so any submit or cancel from here on counts as a cut.
            const quint64 generation = m_generation;
            m_busy = true;
            // Unlocked while the device is written, so submit and cancel are never blocked by
            // playback.
            lock.unlock();
            playClip(clip, generation);
            lock.lock();
            m_busy = false;
            m_idle.notify_all();
        }
    }

    bool cancelled(quint64 generation)
    {
        std::lock_guard lock(m_mutex);
        return generation != m_generation;
    }

    void playClip(const Clip& clip, quint64 generation)
    {
        snd_pcm_t* pcm = nullptr;
        // Opened without waiting, so a device held by another program cannot stall the thread;
        // the writes then wait as usual.
        int rc = snd_pcm_open(&pcm, m_shared.device.constData(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        if (rc < 0) {
            m_shared.fail("l'apertura", rc);
            return;
        }
        // Switched back to blocking mode, so writei waits for room in the buffer instead of
        // failing with EAGAIN.
        snd_pcm_nonblock(pcm, 0);
        const snd_pcm_format_t format = clip.bits == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
        // Soft resampling is allowed (the 1), and LatencyUs bounds the device buffer, which is how
        // long a cut sound may still be heard.
        rc = snd_pcm_set_params(pcm, format, SND_PCM_ACCESS_RW_INTERLEAVED, unsigned(clip.channels),
                                unsigned(clip.rate), 1, LatencyUs);
        if (rc < 0) {
            m_shared.fail("l'impostazione del formato", rc);
            snd_pcm_close(pcm);
            return;
        }
        // Stereo 16-bit gives 2 * 16 / 8 = 4 bytes per frame; the data size is rounded down to
        // whole frames.
        const qsizetype frameSize = qsizetype(clip.channels) * clip.bits / 8;
        const char* frames = clip.bytes.constData() + clip.offset;
        qsizetype left = clip.size / frameSize;
        // Small writes, so a newer sound is never kept waiting long.
        const qsizetype chunk = std::max<qsizetype>(64, clip.rate / 50);
        bool cut = false;
        while (left > 0) {
            if (cancelled(generation)) {
                cut = true;
                break;
            }
            const qsizetype n = std::min(chunk, left);
            snd_pcm_sframes_t written = snd_pcm_writei(pcm, frames, snd_pcm_uframes_t(n));
            // snd_pcm_recover handles underruns and suspends quietly (the 1) and returns 0 on
            // success, so the loop retries the same frames.
            if (written < 0)
                written = snd_pcm_recover(pcm, int(written), 1);
            if (written < 0) {
                m_shared.fail("la scrittura", int(written));
                snd_pcm_close(pcm);
                return;
            }
            frames += written * frameSize;
            left -= written;
        }
        // A cut sound is dropped at once; a finished one is drained, so its tail still plays.
        if (cut)
            snd_pcm_drop(pcm);
        else
            snd_pcm_drain(pcm);
        snd_pcm_close(pcm);
        // Also counted when cut short; only open, format and write failures are not counted here.
        m_shared.delivered.fetch_add(1);
    }

    Shared& m_shared;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::optional<Clip> m_pending;
    quint64 m_generation = 0;
    bool m_busy = false;
    bool m_quit = false;
    std::thread m_thread;
};

AlsaSound::AlsaSound(const QByteArray& device)
    : m_shared(std::make_unique<Shared>()), m_waves(std::make_unique<Channel>(*m_shared)),
      m_tones(std::make_unique<Channel>(*m_shared))
{
    m_shared->device = device;
    static std::once_flag quiet;
    // The error handler is installed once per process, by whichever backend is built first.
    std::call_once(quiet, [] { snd_lib_error_set_handler(&quietAlsa); });
    liveBackends.fetch_add(1);
}

AlsaSound::~AlsaSound()
{
    // The channels are destroyed first, joining their threads, so no thread still uses ALSA when
    // the global configuration is freed below.
    m_waves.reset();
    m_tones.reset();
    // ALSA keeps its parsed configuration for the process; give it back with the last backend.
    if (liveBackends.fetch_sub(1) == 1)
        snd_config_update_free_global();
}

QString AlsaSound::play(const QByteArray& wav)
{
    const auto parsed = ParseWave(wav);
    if (const QString* error = std::get_if<QString>(&parsed))
        return *error;
    const WaveFormat& w = std::get<WaveFormat>(parsed);
    // An empty wave queues nothing: it clears the pending wave and, through the new generation,
    // cuts the one playing.
    if (w.frameCount() == 0) {
        m_waves->cancel();
        return {};
    }
    m_waves->submit({wav, w.dataOffset, w.dataSize, w.channels, w.sampleRate, w.bitsPerSample});
    return {};
}

void AlsaSound::stop()
{
    m_waves->cancel();
}

void AlsaSound::beep(int frequencyHz, int durationMs)
{
    // Tones are mono 16-bit at ToneRate. Empty samples play nothing and leave the tone channel as
    // it is.
    const QByteArray samples = BeepSamples(frequencyHz, durationMs, ToneRate);
    if (!samples.isEmpty())
        m_tones->submit({samples, 0, samples.size(), 1, ToneRate, 16});
}

bool AlsaSound::waitIdle(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Both channels share one deadline, so the wave wait uses up the tone channel's time; the tone
    // channel is not waited on when the waves did not finish.
    return m_waves->waitIdle(deadline) && m_tones->waitIdle(deadline);
}

int AlsaSound::delivered() const
{
    return m_shared->delivered.load();
}

int AlsaSound::failed() const
{
    return m_shared->failed.load();
}

} // namespace vestrel::platform
