/*
 * Checks the form, level and loop point of each music track, the contrast between menu and play
 * music, and that building is repeatable. The bank is built once for the suite and handed to the
 * tests as a const reference, so no test changes what the next one sees.
 */
#include "game/sound/MusicBank.h"

#include "game/sound/Synth.h"
#include "tests/game/sound/Measure.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace sound {
namespace {

// A jump at the loop point well beyond the waveform's own steepness around it is a click.
void ExpectSeamless(const Pcm& pcm) {
    const auto& s = pcm.samples;
    ASSERT_GE(s.size(), 4u);
    const size_t n = s.size();
    // Takes the steepest step among the first two and last two pairs of samples. The check for
    // four samples above keeps these indexes in range.
    int slope = 0;
    for (size_t i : {size_t{1}, size_t{2}, n - 1, n - 2})
        slope = std::max(slope, std::abs(s[i] - s[i - 1]));
    // The extra 64 keeps a nearly flat ending from failing over a tiny step: a slope of 100 allows
    // a jump of 264.
    EXPECT_LE(std::abs(s.front() - s.back()), 2 * slope + 64)
        << "first " << s.front() << ", last " << s.back();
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
            ASSERT_GT(track.bpm, 0);
            EXPECT_EQ(track.pcm.sampleRate, kSampleRate);
            EXPECT_EQ(track.beats % 4, 0);
            // The division gives the samples in one beat and must leave no remainder, or the
            // loop's length could not be exact. At 22050 Hz, 120 bpm gives 11025 samples, while
            // 110 bpm would leave a remainder of 30.
            EXPECT_EQ(kSampleRate * 60 % track.bpm, 0) << "beats fall between samples";
            EXPECT_EQ(track.pcm.samples.size(),
                      static_cast<size_t>(track.beats) * (kSampleRate * 60 / track.bpm));
            EXPECT_GE(track.pcm.Seconds(), 8.0);
            EXPECT_LE(track.pcm.Seconds(), 16.5);
            EXPECT_GT(test::Rms(track.pcm), 0.03);
            EXPECT_LE(test::PeakDb(track.pcm), -3.0);
            EXPECT_GE(test::PeakDb(track.pcm), -8.0);
            ExpectSeamless(track.pcm);
        }
    }
}

// Holds every menu track against the slowest tempo and the lowest loudness among the play tracks,
// so the two lists may not overlap at all; a difference on average would not be enough.
TEST_F(MusicBankTest, MenuMusicIsSlowerAndSofterThanPlayMusic) {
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
    // The sizes are settled first, because the loops below index both banks together.
    ASSERT_EQ(again.MusicMap.size(), Bank().MusicMap.size());
    ASSERT_EQ(again.MusicMatch3.size(), Bank().MusicMatch3.size());
    for (size_t i = 0; i < again.MusicMap.size(); ++i)
        EXPECT_TRUE(again.MusicMap[i].pcm == Bank().MusicMap[i].pcm) << i;
    for (size_t i = 0; i < again.MusicMatch3.size(); ++i)
        EXPECT_TRUE(again.MusicMatch3[i].pcm == Bank().MusicMatch3[i].pcm) << i;
}

} // namespace
} // namespace sound
