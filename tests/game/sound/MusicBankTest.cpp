/*
 * Builds the music bank and measures the samples of its menu and play tracks: the loop seam,
 * length, loudness, tone and stereo width. One bank is built for the whole suite and handed out as
 * const, so the tests can run in any order. The last test builds a second bank to compare with it.
 * Samples are interleaved left and right, so frame f lies at 2f and 2f + 1, and the helpers count
 * in frames.
 */
#include "game/sound/MusicBank.h"

#include "engine/audio/MixAnalysis.h"
#include "game/sound/Synth.h"
#include "tests/game/sound/Measure.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace sound {
namespace {

// A jump at the loop point well beyond the waveform's own steepness around it is a click.
void ExpectSeamless(const Track& track) {
    const auto& s = track.pcm.samples;
    // Keeps the unsigned n - 2 and the frame before it from wrapping below zero on a very short
    // track.
    ASSERT_GE(track.Frames(), 4u);
    const size_t n = track.Frames();
    for (size_t side = 0; side < 2; ++side) {
        const auto at = [&](size_t frame) { return static_cast<int>(s[2 * frame + side]); };
        int slope = 0;
        // Takes the steepest of the first two and last two steps as the waveform's normal slope.
        // With a slope of 100, the jump from last to first may reach 2 * 100 + 64 = 264; the
        // constant leaves room where the music is almost still.
        for (size_t i : {size_t{1}, size_t{2}, n - 1, n - 2})
            slope = std::max(slope, std::abs(at(i) - at(i - 1)));
        EXPECT_LE(std::abs(at(0) - at(n - 1)), 2 * slope + 64)
            << "first " << at(0) << ", last " << at(n - 1);
    }
}

// The shortest shift that maps the loop onto itself: how long it plays before repeating.
double RepeatSeconds(const Track& t) {
    const size_t frames = t.Frames();
    // Only a shift that divides the length can map a loop onto itself, so others are skipped
    // before the costly comparison. Comparing the samples with themselves `lag` frames later then
    // proves the period: 12 frames made of the same 4 three times return at lag 4.
    for (size_t lag = 1; lag < frames; ++lag)
        if (frames % lag == 0 &&
            std::equal(t.pcm.samples.begin() + static_cast<std::ptrdiff_t>(2 * lag),
                       t.pcm.samples.end(), t.pcm.samples.begin()))
            return static_cast<double>(lag) / kSampleRate;
    // No shorter shift fits, so the track repeats only after its full length.
    return t.Seconds();
}

class MusicBankTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { _bank = new MusicBank(MusicBank::Build()); }
    static void TearDownTestSuite() {
        delete _bank;
        _bank = nullptr;
    }
    static const MusicBank& Bank() { return *_bank; }

private:
    static inline MusicBank* _bank = nullptr;
};

TEST_F(MusicBankTest, TracksAreWholeBarsThatLoopWithoutASeam) {
    ASSERT_GE(Bank().MusicMap.size(), 2u);
    ASSERT_GE(Bank().MusicMatch3.size(), 2u);
    for (const auto* list : {&Bank().MusicMap, &Bank().MusicMatch3}) {
        for (const Track& track : *list) {
            SCOPED_TRACE(track.name);
            // The checks below divide by the tempo, so zero must stop the test here.
            ASSERT_GT(track.bpm, 0);
            EXPECT_EQ(track.pcm.sampleRate, kSampleRate);
            EXPECT_EQ(track.beats % 4, 0);
            // A beat must be a whole number of frames or the bars would drift from the samples. At
            // a rate of 44100, for example, 100 beats a minute give 26460 frames a beat.
            EXPECT_EQ(kSampleRate * 60 % track.bpm, 0) << "beats fall between samples";
            EXPECT_EQ(track.Frames(),
                      static_cast<size_t>(track.beats) * (kSampleRate * 60 / track.bpm));
            EXPECT_GE(track.Seconds(), 120.0);
            EXPECT_LE(track.Seconds(), 150.0);
            EXPECT_GT(test::Rms(track.pcm), 0.03);
            EXPECT_LE(test::PeakDb(track.pcm), -3.0);
            EXPECT_GE(test::PeakDb(track.pcm), -8.0);
            ExpectSeamless(track);
        }
    }
}

// Varied sections, not a copy: no track repeats exactly within two minutes.
TEST_F(MusicBankTest, EveryTrackPlaysTwoMinutesBeforeItRepeats) {
    for (const auto* list : {&Bank().MusicMap, &Bank().MusicMatch3})
        for (const Track& track : *list)
            EXPECT_GE(RepeatSeconds(track), 120.0) << track.name;
}

// Mastered for a phone's small speaker: energy where it can play, little below, in stereo.
TEST_F(MusicBankTest, TracksAreBrightWithLittleDeepBassAndWide) {
    for (const auto* list : {&Bank().MusicMap, &Bank().MusicMatch3})
        for (const Track& track : *list) {
            SCOPED_TRACE(track.name);
            const engine::MixFigures f =
                engine::AnalyseMix(track.pcm.samples, kSampleRate, Track::kChannels);
            EXPECT_LE(f.below250, 0.40);
            EXPECT_LE(f.below150, 0.25);
            EXPECT_GE(f.mid1to5k, 0.08);
            // Play music has to carry more energy in the highs than menu music.
            EXPECT_GE(f.above2k, list == &Bank().MusicMatch3 ? 0.035 : 0.02);
            EXPECT_LT(f.correlation, 0.985) << "left and right differ";
            EXPECT_GT(f.correlation, 0.5) << "but stay one picture";
        }
}

TEST_F(MusicBankTest, MenuMusicIsSlowerAndSofterThanPlayMusic) {
    // Both start high so that the first track replaces them. Every menu track is then held against
    // the slowest and the softest play track, which puts it below all of them.
    int slowestPlay = 1000;
    double softestPlay = 1.0;
    for (const Track& t : Bank().MusicMatch3) {
        slowestPlay = std::min(slowestPlay, t.bpm);
        softestPlay = std::min(softestPlay, test::Rms(t.pcm));
    }
    for (const Track& t : Bank().MusicMap) {
        EXPECT_LT(t.bpm, slowestPlay) << t.name;
        EXPECT_LT(test::Rms(t.pcm), softestPlay) << t.name;
    }
}

TEST_F(MusicBankTest, BuildingAgainGivesTheSameSamples) {
    const MusicBank again = MusicBank::Build();
    // Equal sizes are asserted first because the loops index both banks with one counter.
    ASSERT_EQ(again.MusicMap.size(), Bank().MusicMap.size());
    ASSERT_EQ(again.MusicMatch3.size(), Bank().MusicMatch3.size());
    for (size_t i = 0; i < again.MusicMap.size(); ++i)
        EXPECT_TRUE(again.MusicMap[i].pcm == Bank().MusicMap[i].pcm) << i;
    for (size_t i = 0; i < again.MusicMatch3.size(); ++i)
        EXPECT_TRUE(again.MusicMatch3[i].pcm == Bank().MusicMatch3[i].pcm) << i;
}

} // namespace
} // namespace sound
