/*
 * Calls a NullMixer directly, with plain numbers as source keys, to check which sound gives way
 * when voices run out, how volumes combine and when clips end. The engine handed to the mixer
 * supplies game time and frame numbers, so sounds end only as the tests step it.
 */
#include "engine/audio/NullMixer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/RecordedClips.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

using testing_clips::Clip;
using testing_clips::Names;

TEST(NullMixerTest, FullVoicesCutTheOldestOneShotAndHistoryIsARing) {
    Engine engine;
    // Room for three history records and two voices.
    NullMixer mixer(&engine, 3, 2);
    const ClipPtr a = Clip("a", 1), b = Clip("b", 1), c = Clip("c", 1), d = Clip("d", 1);
    mixer.PlayOneShot(7, a, 1, 1);
    mixer.PlayOneShot(7, b, 1, 1);
    mixer.PlayOneShot(7, c, 1, 1);
    EXPECT_EQ(Names(mixer.NowPlaying(7)), (std::vector<std::string>{"b", "c"}));
    mixer.Play(7, d, 1, true);
    // The main clip takes the voice of b, the oldest one-shot left, and is listed ahead of c
    // although it started later.
    EXPECT_EQ(Names(mixer.NowPlaying(7)), (std::vector<std::string>{"d", "c"}));
    // The count goes on past the ring, which has already dropped a.
    EXPECT_EQ(mixer.PlayCount(), 4u);
    EXPECT_EQ(Names(mixer.History()), (std::vector<std::string>{"b", "c", "d"}));
    engine.StepFrame(0.05);
    mixer.PlayOneShot(7, a, 1, 1);
    // One step has been made, so this play is in frame 1 and the four before it in frame 0.
    EXPECT_EQ(mixer.PlayedInFrame(1).size(), 1u);
    mixer.ClearHistory();
    EXPECT_TRUE(mixer.History().empty());
    EXPECT_EQ(mixer.PlayCount(), 0u);
}

TEST(NullMixerTest, VoicesHeldByLoopsDropFurtherSoundsAndSaySoOnce) {
    Engine engine;
    NullMixer mixer(&engine, 8, 2);
    LogCapture log;
    mixer.Play(1, Clip("music", 1), 1, true);
    mixer.Play(2, Clip("ambience", 1), 1, true);
    mixer.PlayOneShot(3, Clip("click", 0.1f), 1, 1);
    // A second dropped click, to show that the message is not repeated.
    mixer.PlayOneShot(3, Clip("click", 0.1f), 1, 1);
    EXPECT_TRUE(mixer.NowPlaying(3).empty());
    EXPECT_TRUE(mixer.IsPlaying(1));
    EXPECT_TRUE(mixer.IsPlaying(2));
    EXPECT_EQ(mixer.PlayCount(), 4u) << "every request counts, even a dropped one";
    EXPECT_EQ(log.Count("voices hold looping main clips"), 1);
}

TEST(NullMixerTest, ASourceHasOneMainClipAndItsVolumeScalesItsOneShots) {
    Engine engine;
    NullMixer mixer(&engine);
    mixer.Play(5, Clip("first", 1), 0.8f, true);
    mixer.Play(5, Clip("second", 1), 0.8f, true); // replaces the first
    mixer.PlayOneShot(5, Clip("shot", 1), 0.8f, 0.5f);
    auto now = mixer.NowPlaying(5);
    ASSERT_EQ(Names(now), (std::vector<std::string>{"second", "shot"}));
    EXPECT_FLOAT_EQ(now[0].volume, 0.8f);
    EXPECT_FLOAT_EQ(now[1].volume, 0.4f);
    mixer.SetVolume(5, 0.5f);
    // The list is a copy taken at the time of the call, so it has to be fetched again to see the
    // new volume.
    now = mixer.NowPlaying(5);
    EXPECT_FLOAT_EQ(now[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(now[1].volume, 0.25f) << "the one-shot keeps its scale";
    mixer.Stop(5);
    EXPECT_TRUE(mixer.NowPlaying(5).empty());
    EXPECT_FALSE(mixer.IsPlaying(5));
}

TEST(NullMixerTest, AClipSoundsForItsLengthOfGameTimeLessWhatWasPaused) {
    Engine engine;
    NullMixer mixer(&engine);
    mixer.Play(1, Clip("tenth", 0.1f), 1, false);
    mixer.PlayOneShot(2, Clip("tenth", 0.1f), 1, 1);
    engine.StepFrame(0.05);
    mixer.PauseAll(true);
    // The paused second is ten times the clip's length; only the 0.05 s before it and the steps
    // after it count.
    engine.StepFrame(1.0);
    EXPECT_TRUE(mixer.IsPlaying(1));
    mixer.PauseAll(false);
    engine.StepFrame(0.04);
    EXPECT_TRUE(mixer.IsPlaying(1));
    EXPECT_EQ(mixer.NowPlaying(2).size(), 1u);
    engine.StepFrame(0.01);
    EXPECT_FALSE(mixer.IsPlaying(1)) << "ends in the frame that reaches its length";
    EXPECT_TRUE(mixer.NowPlaying(2).empty());
}

} // namespace
