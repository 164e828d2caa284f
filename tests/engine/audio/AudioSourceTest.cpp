/*
 * Drives AudioSource components through an Engine and a NullMixer, then reads back what the mixer
 * recorded and what it holds as playing. Game time moves only when Step runs frames of 0.01 s, so
 * the frame in which a clip ends can be checked exactly and no test has to wait. The mixer knows a
 * source by the packed value of its slot, which is the key the tests use for their lookups.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/NullMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/RecordedClips.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

using testing_clips::Clip;
using testing_clips::Names;

struct AudioSourceTest : ::testing::Test {
    // The members are already built when this body runs, so the mixer is registered before a test
    // can create its first source.
    AudioSourceTest() { engine.SetService<Mixer>(&mixer); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine.StepFrame(0.01);
    }
    // The pointer does not own the component; it is good only as long as the object it was added
    // to.
    AudioSource* MakeSource(const char* name = "speaker") {
        return engine.CreateObject(name)->AddComponent<AudioSource>();
    }
    NullMixer mixer; // outlives the engine, whose sources stop their sounds as they go
    Engine engine;
    ClipPtr tenth = Clip("tenth", 0.1f);
    ClipPtr beep = Clip("beep", 0.05f);
};

TEST_F(AudioSourceTest, PlayIsRecordedAndPlaysForTheClipsLength) {
    // Frames run beforehand make the expected frame number 3, which an unset zero could not pass
    // for.
    Step(3);
    AudioSource* s = MakeSource();
    s->SetClip(tenth);
    s->SetVolume(0.5f);
    s->Play();
    ASSERT_EQ(mixer.History().size(), 1u);
    const NullMixer::Record r = mixer.History()[0];
    EXPECT_EQ(r.ClipName(), "tenth");
    EXPECT_FLOAT_EQ(r.volume, 0.5f);
    EXPECT_FALSE(r.loop);
    EXPECT_FALSE(r.oneShot);
    EXPECT_EQ(r.frame, 3u);
    EXPECT_EQ(r.source, s->Slot().Packed());

    Step(9); // 0.09 s of game time
    EXPECT_TRUE(s->IsPlaying());
    // The tenth step brings the total to 0.1 s, and the sound must be over in that very frame, not
    // in the one after.
    Step(1);
    EXPECT_FALSE(s->IsPlaying()) << "a clip that does not loop ends after its length";
    EXPECT_TRUE(mixer.NowPlaying(s->Slot().Packed()).empty());
}

TEST_F(AudioSourceTest, LoopingClipPlaysOnAndPlayRestartsIt) {
    AudioSource* s = MakeSource();
    s->SetClip(tenth);
    s->SetLoop(true);
    s->Play();
    // Half a second is five times the clip's length, so only looping can keep it playing.
    Step(50);
    EXPECT_TRUE(s->IsPlaying());
    s->Play();
    EXPECT_EQ(mixer.PlayCount(), 2u);
    ASSERT_EQ(mixer.NowPlaying(s->Slot().Packed()).size(), 1u) << "the restart replaces it";
    s->SetLoop(false); // takes effect at the next Play
    Step(50);
    EXPECT_TRUE(s->IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapTheClipAndEachOther) {
    AudioSource* s = MakeSource();
    s->SetClip(tenth);
    s->SetLoop(true);
    s->SetVolume(0.8f);
    s->Play();
    s->PlayOneShot(beep);
    s->PlayOneShot(beep, 0.5f);
    EXPECT_EQ(Names(mixer.NowPlaying(s->Slot().Packed())),
              (std::vector<std::string>{"tenth", "beep", "beep"}));
    const auto history = mixer.History();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_TRUE(history[1].oneShot);
    // The source's volume times the shot's own scale: 0.8 * 0.5.
    EXPECT_FLOAT_EQ(history[2].volume, 0.4f);
    EXPECT_FALSE(history[2].loop);

    s->SetVolume(0.5f); // reaches what plays, one-shots keeping their scale
    // The main clip is listed first, so index 2 is the second one-shot, now at 0.5 * 0.5 = 0.25.
    const auto now = mixer.NowPlaying(s->Slot().Packed());
    EXPECT_FLOAT_EQ(now[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(now[2].volume, 0.25f);

    // 0.06 s outlasts both 0.05 s beeps, while the main clip loops on.
    Step(6);
    EXPECT_EQ(Names(mixer.NowPlaying(s->Slot().Packed())), (std::vector<std::string>{"tenth"}));
    EXPECT_TRUE(s->IsPlaying());
}

// IsPlaying answers for the main clip only; the mixer still lists the one-shot under the source's
// key.
TEST_F(AudioSourceTest, OneShotAloneDoesNotMakeTheSourcePlaying) {
    AudioSource* s = MakeSource();
    s->PlayOneShot(tenth);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(mixer.NowPlaying(s->Slot().Packed()).size(), 1u);
}

TEST_F(AudioSourceTest, StopDisableAndDestroySilenceEverySound) {
    // Gives each source a looping main clip and a one-shot, so every way of silencing has to reach
    // both kinds of sound.
    const auto loudAndLooping = [&](const char* name) {
        AudioSource* s = MakeSource(name);
        s->SetClip(tenth);
        s->SetLoop(true);
        s->Play();
        s->PlayOneShot(tenth);
        return s;
    };
    AudioSource* stopped = loudAndLooping("stopped");
    AudioSource* disabled = loudAndLooping("disabled");
    AudioSource* hidden = loudAndLooping("hidden");
    AudioSource* destroyed = loudAndLooping("destroyed");
    AudioSource* other = loudAndLooping("other");
    // The key is read while the source exists, because the pointer may not be used once its object
    // is destroyed.
    const SourceKey destroyedKey = destroyed->Slot().Packed();

    stopped->Stop();
    disabled->SetEnabled(false);
    hidden->Owner().SetActive(false);
    destroyed->Owner().Destroy();
    // A single step of 0.01 s is far shorter than the 0.1 s one-shots, so silence afterwards comes
    // from the calls above and not from clips running out.
    Step();
    for (AudioSource* s : {stopped, disabled, hidden}) {
        EXPECT_FALSE(s->IsPlaying()) << s->Owner().Name();
        EXPECT_TRUE(mixer.NowPlaying(s->Slot().Packed()).empty()) << s->Owner().Name();
    }
    EXPECT_TRUE(mixer.NowPlaying(destroyedKey).empty());
    EXPECT_EQ(mixer.NowPlaying(other->Slot().Packed()).size(), 2u);
}

TEST_F(AudioSourceTest, PlayOnStartPlaysATemplatesSourceEachTimeItIsEnabled) {
    // The parent sets nothing but its clip and is expected to play, so playing on start is the
    // default; the child turns it off and must never show up in the history.
    const Template speaker{"speaker", [this](Engine& e) {
                               Object* o = e.CreateObject("speaker");
                               o->AddComponent<AudioSource>()->SetClip(tenth);
                               Object* quiet = e.CreateObject("quiet", o);
                               auto* q = quiet->AddComponent<AudioSource>();
                               q->SetClip(beep);
                               q->SetPlayOnStart(false);
                               return o;
                           }};
    Object* o = engine.Instantiate(speaker);
    // No Step comes before this check: the sound starts within Instantiate itself, and later
    // within SetActive(true).
    EXPECT_EQ(Names(mixer.History()), (std::vector<std::string>{"tenth"}));
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(Names(mixer.History()), (std::vector<std::string>{"tenth", "tenth"}));
    EXPECT_TRUE(o->GetComponent<AudioSource>()->IsPlaying());
}

TEST_F(AudioSourceTest, BadCallsAreSafe) {
    LogCapture log;
    AudioSource* s = MakeSource();
    s->Play(); // no clip
    s->PlayOneShot(nullptr);
    // NaN becomes 0 and values above 1 are cut to 1, so the mixer is not handed either.
    s->SetVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(s->Volume(), 0.0f);
    s->SetVolume(3.0f);
    EXPECT_EQ(s->Volume(), 1.0f);
    s->SetClip(tenth);
    s->SetEnabled(false);
    s->Play();
    s->PlayOneShot(beep);
    // Covers all four requests so far: two with no clip to play, two on a disabled source.
    EXPECT_EQ(mixer.PlayCount(), 0u);
    EXPECT_TRUE(log.Contains("without a clip"));
    EXPECT_TRUE(log.Contains("inactive source"));

    engine.SetService<Mixer>(nullptr);
    s->SetEnabled(true);
    s->Play();
    EXPECT_FALSE(s->IsPlaying()) << "no mixer: silence";
}

TEST_F(AudioSourceTest, PausedTimeDoesNotCount) {
    AudioSource* s = MakeSource();
    s->SetClip(tenth);
    s->Play();
    Step(5);
    // 0.05 s have played. The 20 paused steps last 0.2 s, twice the clip, so counting them would
    // end it.
    mixer.PauseAll(true);
    Step(20);
    EXPECT_TRUE(s->IsPlaying());
    mixer.PauseAll(false);
    // Played time is now 0.05 + 0.04 = 0.09 s; the last step completes the clip.
    Step(4);
    EXPECT_TRUE(s->IsPlaying());
    Step(1);
    EXPECT_FALSE(s->IsPlaying());
}

} // namespace
