// The mix figures other tests judge the audio by: if they miss clipping or misplace energy, those
// tests pass on a broken mix.
#include "engine/audio/MixAnalysis.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace engine {
namespace {

constexpr int kRate = 48000;

/// `seconds` of a sine of `hz` at `amplitude` (0..1 of full scale), on `channels` channels; the
/// right channel is inverted when `invertRight`.
std::vector<std::int16_t> Sine(double hz, double amplitude, int channels, double seconds = 0.5,
                               bool invertRight = false) {
    std::vector<std::int16_t> out;
    const int frames = static_cast<int>(seconds * kRate);
    for (int i = 0; i < frames; ++i) {
        const double v = amplitude * 32767 * std::sin(2 * std::numbers::pi * hz * i / kRate);
        for (int c = 0; c < channels; ++c)
            out.push_back(static_cast<std::int16_t>(std::lround(c == 1 && invertRight ? -v : v)));
    }
    return out;
}

TEST(MixAnalysis, SilenceAndNothingGiveTheFloor) {
    const std::vector<std::int16_t> silence(4800 * 2, 0);
    for (const auto& samples : {silence, std::vector<std::int16_t>{}}) {
        const MixFigures f = AnalyseMix(samples, kRate, 2);
        EXPECT_EQ(f.peakDbfs, -200);
        EXPECT_EQ(f.rmsDbfs, -200);
        EXPECT_EQ(f.clipped, 0u);
        EXPECT_EQ(f.flatRuns, 0u);
        EXPECT_EQ(f.below150 + f.above2k, 0);
    }
}

TEST(MixAnalysis, LevelsOfASineAreItsPeakAndItsRms) {
    const MixFigures f = AnalyseMix(Sine(1000, 0.5, 1), kRate, 1);
    EXPECT_NEAR(f.peakDbfs, 20 * std::log10(0.5), 0.01);
    EXPECT_NEAR(f.rmsDbfs, 20 * std::log10(0.5 / std::sqrt(2.0)), 0.05);
    EXPECT_NEAR(f.seconds, 0.5, 1e-9);
    EXPECT_EQ(f.clipped, 0u);
}

TEST(MixAnalysis, EnergyLandsInTheBandsOfItsFrequencyAndNoOthers) {
    struct Band {
        const char* name;
        double MixFigures::*share;
        double from, to; // Hz
    };
    const Band bands[] = {
        {"below 150 Hz", &MixFigures::below150, 0, 150},
        {"below 250 Hz", &MixFigures::below250, 0, 250},
        {"1-5 kHz", &MixFigures::mid1to5k, 1000, 5000},
        {"above 2 kHz", &MixFigures::above2k, 2000, 1e9},
        {"above 5 kHz", &MixFigures::above5k, 5000, 1e9},
    };
    for (const double hz : {80.0, 200.0, 500.0, 1500.0, 3000.0, 9000.0}) {
        const MixFigures f = AnalyseMix(Sine(hz, 0.3, 2), kRate, 2);
        for (const Band& b : bands) {
            const double expected = hz >= b.from && hz <= b.to ? 1.0 : 0.0;
            EXPECT_NEAR(f.*b.share, expected, 0.05) << hz << " Hz, " << b.name;
        }
    }
}

TEST(MixAnalysis, CorrelationTellsMonoFromInvertedAndAPartialFrameIsIgnored) {
    EXPECT_NEAR(AnalyseMix(Sine(440, 0.4, 2), kRate, 2).correlation, 1.0, 1e-6);
    EXPECT_NEAR(AnalyseMix(Sine(440, 0.4, 2, 0.5, true), kRate, 2).correlation, -1.0, 1e-6);
    auto odd = Sine(440, 0.4, 2);
    odd.push_back(32767); // half a frame: not part of the stretch
    const MixFigures f = AnalyseMix(odd, kRate, 2);
    EXPECT_EQ(f.clipped, 0u);
    EXPECT_NEAR(f.seconds, 0.5, 1e-9);
}

TEST(MixAnalysis, ClippingAndFlattenedTopsAreCounted) {
    // A sine driven twice past full scale and cut at the limits.
    std::vector<std::int16_t> cut;
    for (const std::int16_t s : Sine(100, 1.0, 1))
        cut.push_back(static_cast<std::int16_t>(std::clamp(2 * s, -32768, 32767)));
    const MixFigures f = AnalyseMix(cut, kRate, 1);
    EXPECT_GT(f.clipped, cut.size() / 2); // two thirds of every cycle, top and bottom
    EXPECT_EQ(f.flatRuns, 100u) << "one flat top and one flat bottom per cycle, 50 cycles";
    EXPECT_GT(f.longestFlatRun, 100);
}

TEST(MixAnalysis, FlatRunsAreThreeEqualSamplesOfOneChannelNearThePeak) {
    struct Case {
        const char* what;
        std::vector<std::int16_t> samples;
        int channels;
        std::uint64_t runs;
        int longest;
    };
    const Case cases[] = {
        {"two equal samples are no run", {100, 100, 5}, 1, 0, 0},
        {"three at the peak", {100, 100, 100, 5}, 1, 1, 3},
        {"below 90 % of the peak", {89, 89, 89, 100}, 1, 0, 0},
        {"negative tops count", {-95, -95, -95, -95, 100}, 1, 1, 4},
        {"zeros never count", {0, 0, 0, 0, 100}, 1, 0, 0},
        // Interleaved: left holds 100 three times, right changes every frame.
        {"per channel", {100, 1, 100, 2, 100, 3}, 2, 1, 3},
        {"equal frames across channels are no run", {100, 100, 1, 1}, 2, 0, 0},
    };
    for (const Case& c : cases) {
        int longest = -1;
        EXPECT_EQ(CountFlatRuns(c.samples, c.channels, 100, 0.9, &longest), c.runs) << c.what;
        EXPECT_EQ(longest, c.longest) << c.what;
    }
}

} // namespace
} // namespace engine
