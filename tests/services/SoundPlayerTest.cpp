// Playing: the program-wide player over the store and the current profile, and the sound thread
// with its single pending slot.
#include "SoundFixture.h"

#include "services/SoundPlayer.h"
#include "services/WaveThread.h"

#include "common/VestrelError.h"
#include "config/ProfileItem.h"

#include <QThread>

using namespace vestrel;
using namespace vestrel::platform;
using namespace vestrel::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

class SoundPlayerTest : public SoundFixture {
protected:
    // The tags run upward from 'a' in store order, so every played image names the sound it came
    // from.
    SoundPlayerTest()
    {
        // Every sound told apart by its samples.
        char tag = 'a';
        for (int i = 0; i < sounds->Waves().Count(); ++i)
            sounds->Waves()[i]->WaveFile().SetData(TestWave(tag++));
    }

    // Reads the bytes held now; a later SetData changes what it returns, which is why the burst
    // test captures askedLast first.
    QByteArray bytesOf(const QString& name) const { return sounds->Find(name)->WaveFile().Data(); }

    TProfileItem profile;
    const TProfileItem* current = nullptr;
    // The player asks the lambda for the profile on every call, so a test can set current after
    // construction.
    SoundPlayer player{*sounds, [this] { return current; }, &recorder};
};

TEST_F(SoundPlayerTest, PlaysWithoutAProfileOrWhenTheProfileHasSoundsOn)
{
    player.PlayEvent(u"Ring"_s, false);
    EXPECT_EQ(playedWhenIdle(), std::vector<QByteArray>{bytesOf(u"Ring"_s)});

    current = &profile;
    profile.SetSoundsEnabled(true);
    player.PlayEvent(u"endconnection"_s, false); // names are matched without regard to case
    // back(), because the recorder keeps the Ring played earlier in the same test.
    EXPECT_EQ(playedWhenIdle().back(), bytesOf(u"EndConnection"_s));
}

TEST_F(SoundPlayerTest, WithSoundsOffNothingPlaysAndTheNameIsNotLookedUp)
{
    current = &profile;
    profile.SetSoundsEnabled(false);
    player.PlayEvent(u"Ring"_s);
    // With sounds off an unknown name raises nothing, which shows that the lookup is skipped.
    EXPECT_NO_THROW(player.PlayEvent(u"NessunSuono"_s));
    EXPECT_TRUE(playedWhenIdle().empty());
}

TEST_F(SoundPlayerTest, ANameNoItemBearsIsRaised)
{
    try {
        player.PlayEvent(u"Campanella"_s);
        FAIL() << "no error raised";
    } catch (const VestrelError& e) {
        // The message carries the name that was asked for.
        EXPECT_EQ(e.message(), u"Suono Campanella non trovato!"_s);
    }
    // The same through the store, which the player leaves it to.
    EXPECT_THROW(sounds->Play(u"Campanella"_s, true), VestrelError);
}

TEST_F(SoundPlayerTest, ADisabledSoundOrOneWithoutBytesIsSkippedWhileTheOthersPlay)
{
    sounds->Find(u"MsgSent"_s)->WaveFile().SetDisabled(true);
    sounds->Find(u"MsgType"_s)->WaveFile().SetData({});
    player.PlayEvent(u"MsgSent"_s, false);
    player.PlayEvent(u"MsgType"_s, false);
    // Neither the disabled sound nor the one without bytes reaches the recorder, and a third sound
    // still plays after them.
    EXPECT_TRUE(playedWhenIdle().empty());
    player.PlayEvent(u"MsgError"_s, false);
    EXPECT_EQ(playedWhenIdle(), std::vector<QByteArray>{bytesOf(u"MsgError"_s)});

    EXPECT_FALSE(player.IsEventEnabled(u"MsgSent"_s));
    EXPECT_TRUE(player.IsEventEnabled(u"msgerror"_s));
    EXPECT_FALSE(player.IsEventEnabled(u"Campanella"_s));
}

TEST_F(SoundPlayerTest, TheBeepGoesToTheOutput)
{
    player.Beep(1366, 100);
    const auto events = recorder.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, SoundRecorder::Kind::Beep);
    EXPECT_EQ(events[0].frequencyHz, 1366);
    EXPECT_EQ(events[0].durationMs, 100);
}

TEST_F(SoundPlayerTest, ABurstPlaysTheLastRequestAndTheBytesAsTheyWereAsked)
{
    // hold keeps the worker blocked inside the first play. Later requests land in the single
    // pending slot, each replacing the one before, so only Clink follows Ring.
    recorder.hold();
    sounds->Play(u"Ring"_s, false);
    ASSERT_TRUE(recorder.waitForPlays(1, 30'000)); // the worker is inside the first sound
    const QByteArray askedLast = bytesOf(u"Clink"_s);
    for (const QString& name : {u"MsgType"_s, u"MsgBack"_s, u"Clink"_s})
        sounds->Play(name, false);
    // Replacing the bytes afterwards does not change the sound already asked for.
    sounds->Find(u"Clink"_s)->WaveFile().SetData(TestWave('z'));
    recorder.release();

    EXPECT_EQ(playedWhenIdle(), (std::vector<QByteArray>{bytesOf(u"Ring"_s), askedLast}));
    // Each sound stops the one before it first.
    const auto events = recorder.events();
    // Stop, play Ring, stop, play Clink.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, SoundRecorder::Kind::Stop);
    EXPECT_EQ(events[2].kind, SoundRecorder::Kind::Stop);
}

TEST_F(SoundPlayerTest, AnEventSoundWaitsForThePauseBetweenTheStopAndThePlay)
{
    // The pause on a clock of the test's own: each wait is noted with what was heard before it.
    std::vector<std::pair<int, std::vector<SoundRecorder::Kind>>> pauses;
    // The hook replaces the real sleep and records its length with the events heard so far.
    sounds->SetPauseWait([&](int ms) {
        std::vector<SoundRecorder::Kind> before;
        for (const SoundRecorder::Event& e : recorder.events())
            before.push_back(e.kind);
        pauses.emplace_back(ms, before);
    });
    TWaveFile& wave = sounds->Find(u"Message"_s)->WaveFile();
    wave.Play(true);
    EXPECT_TRUE(wave.Pause());
    EXPECT_EQ(playedWhenIdle(), std::vector<QByteArray>{bytesOf(u"Message"_s)});
    ASSERT_EQ(pauses.size(), 1u);
    EXPECT_EQ(pauses[0].first, TWaveThread::PauseMs);
    EXPECT_EQ(pauses[0].second, std::vector<SoundRecorder::Kind>{SoundRecorder::Kind::Stop})
        << "after the sound before is stopped, before this one plays";

    // Without the pause flag the hook is not called again.
    wave.Play(false);
    EXPECT_EQ(playedWhenIdle().size(), 2u);
    EXPECT_EQ(pauses.size(), 1u) << "a sound without the pause";
}

TEST_F(SoundPlayerTest, OnPlayIsRaisedForASoundHandedToTheThread)
{
    TWaveFile& wave = sounds->Find(u"Ring"_s)->WaveFile();
    int raised = 0;
    wave.OnPlay = [&raised, &wave](TWaveFile* sender) { raised += sender == &wave; };
    wave.Play(false);
    wave.SetDisabled(true);
    // A disabled sound is not handed to the thread, so OnPlay fires only for the first call.
    wave.Play(false);
    EXPECT_EQ(raised, 1);
}

TEST_F(SoundPlayerTest, APlaybackErrorReachesTheWaveFileOnTheUserInterfaceThread)
{
    TWaveFile& wave = sounds->Find(u"MsgBell"_s)->WaveFile();
    wave.SetData("not a wave");
    wave.SetFileName(u"/suoni/rotto.wav"_s);
    QStringList errors;
    QThread* deliveredOn = nullptr;
    // The callback records its thread, to show that the worker's error is carried back to the
    // test's thread.
    wave.OnError = [&](TWaveFile* sender, const QString& text) {
        EXPECT_EQ(sender, &wave);
        deliveredOn = QThread::currentThread();
        errors.append(text);
    };
    wave.Play(false);
    ASSERT_TRUE(sounds->Thread().WaitIdle(30'000));
    EXPECT_EQ(errors, QStringList{u"Errore durante la riproduzione del file: /suoni/rotto.wav"_s});
    EXPECT_EQ(deliveredOn, QThread::currentThread());

    // Once shutdown has begun nothing is delivered, and the worker does not wait for it.
    sounds->BeginShutdown();
    wave.Play(false);
    ASSERT_TRUE(sounds->Thread().WaitIdle(30'000));
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(SoundPlayerTest, AnErrorForAnItemThatIsGoneIsDropped)
{
    TWaveFile* wave = &sounds->Find(u"MsgBell"_s)->WaveFile();
    wave->SetData("not a wave");
    int errors = 0;
    wave->OnError = [&errors](TWaveFile*, const QString&) { ++errors; };
    recorder.hold();
    wave->Play(false);
    ASSERT_TRUE(recorder.waitForPlays(1, 30'000));
    // The store's items are replaced while the worker is blocked, so the error for the old item
    // finds no owner and is dropped.
    sounds->LoadBuiltinSounds(); // every item replaced while the worker plays
    recorder.release();
    ASSERT_TRUE(sounds->Thread().WaitIdle(30'000));
    EXPECT_EQ(errors, 0);
}

} // namespace
