/*
 * Sends synthetic mixes through a MasterBus and judges the 16-bit result: peaks stay under full
 * scale, ordinary levels keep their proportion and the gain moves gradually. Sine and PileUp build
 * interleaved float mixes in which 1.0 is full scale; Through runs one and lines the output up
 * with its input; Peak and the mix analysis measure it. A bus carries its gain and look-ahead from
 * one Process call to the next, so tests use a new bus for a clean start and keep one where the
 * recovery matters.
 */
#include "engine/audio/MasterBus.h"

#include "engine/audio/MixAnalysis.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace engine;

namespace {

// Every channel gets the same value; channel c of frame f is at f * channels + c.
std::vector<float> Sine(float amplitude, int frames, int channels = 2, float hz = 440) {
    std::vector<float> s(static_cast<std::size_t>(frames * channels));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            s[static_cast<std::size_t>(f * channels + c)] =
                amplitude * std::sin(6.2831853f * hz * static_cast<float>(f) / 44100.0f);
    return s;
}

// The bus's output for `mix`, the look-ahead flushed with silence and its delay taken off.
std::vector<std::int16_t> Through(MasterBus& bus, const std::vector<float>& mix, int channels = 2) {
    const auto delay = static_cast<std::size_t>(bus.LatencyFrames() * channels);
    std::vector<float> padded = mix;
    // The added zeros push the last real samples out of the look-ahead. Cutting the same number
    // from the front leaves mix.size() samples, with out[i] belonging to mix[i].
    padded.resize(mix.size() + delay, 0.0f);
    std::vector<std::int16_t> out(padded.size());
    bus.Process(padded, out);
    return {out.begin() + static_cast<std::ptrdiff_t>(delay), out.end()};
}

int Peak(const std::vector<std::int16_t>& out) {
    int p = 0;
    // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
    for (std::int16_t v : out)
        p = std::max(p, std::abs(static_cast<int>(v)));
    return p;
}

TEST(MasterBusTest, NoSumReachesFullScale) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* what;
        std::vector<float> mix;
    } cases[] = {
        {"eight full-scale voices in phase", Sine(8.0f, 4410)},
        {"a square pile-up far past full scale", std::vector<float>(8820, -40.0f)},
        {"a single spike",
         [] {
             std::vector<float> v(8820, 0.0f);
             v[1000] = 3.0f;
             return v;
         }()},
        {"broken values", {0.5f, inf, -inf, std::nanf(""), 2.0f, -2.0f}},
    };
    for (const auto& c : cases) {
        // A new bus for each case, so that gain reduction left by one mix cannot soften the next.
        MasterBus bus;
        const std::vector<std::int16_t> out = Through(bus, c.mix);
        EXPECT_LT(Peak(out), 32767) << c.what;
        // Without a lower bound, a bus that simply muted loud input would pass.
        EXPECT_GT(Peak(out), 32767 / 2) << c.what << ": loud stays loud";
    }
}

TEST(MasterBusTest, OrdinaryLevelsPassLinearlyAndTheLimiterLetsGoAfterABurst) {
    MasterBus bus;
    const auto quiet = Sine(0.5f, 4410);
    const std::vector<std::int16_t> out = Through(bus, quiet);
    // The step is odd, so the samples checked alternate between left and right. A fixed factor of
    // 0.6 applies even while Gain() is 1.
    for (std::size_t i = 0; i < quiet.size(); i += 97)
        EXPECT_NEAR(out[i], quiet[i] * 0.6f * 32767.0f, 2.0f) << i;
    EXPECT_FLOAT_EQ(bus.Gain(), 1.0f);

    const auto burst = Sine(6.0f, 2205);
    std::vector<std::int16_t> loud(burst.size());
    bus.Process(burst, loud);
    // The burst peaks at 6.0 * 0.6 = 3.6; holding that to a threshold of 0.8 takes a gain of about
    // 0.22.
    EXPECT_LT(bus.Gain(), 0.3f);
    std::vector<std::int16_t> after(quiet.size());
    // The same bus goes on, as the test is about its gain climbing back; ten blocks of 4410 frames
    // are 44100.
    for (int i = 0; i < 10; ++i) // a second of quiet
        bus.Process(quiet, after);
    EXPECT_GT(bus.Gain(), 0.95f);
}

} // namespace

namespace {

// Many loud voices of a busy moment: sines of unrelated pitches at full scale each, starting
// together and in waves, different on the left and the right.
std::vector<float> PileUp(int voices, int frames) {
    std::vector<float> mix(static_cast<std::size_t>(frames) * 2, 0.0f);
    for (int v = 0; v < voices; ++v) {
        // The second term breaks up the even spacing of 173 Hz: voices 0 to 3 get 90, 274, 480 and
        // 631 Hz.
        const float hz =
            90.0f + 173.0f * static_cast<float>(v) + 11.0f * static_cast<float>(v * v % 7);
        const int start = (v % 4) * 2205; // four waves of onsets, 50 ms apart
        for (int f = start; f < frames; ++f) {
            const float phase = 6.2831853f * hz * static_cast<float>(f) / 44100.0f;
            const auto i = static_cast<std::size_t>(f) * 2;
            // Voices add up without any scaling, so the sum may go far beyond 1.0.
            mix[i] += std::sin(phase);
            mix[i + 1] += (v % 2 ? 0.6f : 1.0f) * std::sin(phase + 0.1f * static_cast<float>(v));
        }
    }
    return mix;
}

TEST(MasterBusTest, TheLimiterHoldsAPileUpOfLoudVoicesWithoutSquaringAnySample) {
    // Even two voices can reach about 2 * 0.6 = 1.2, above the threshold of 0.8, so the limiter
    // has work in every case.
    for (const int voices : {2, 12, 48}) {
        MasterBus bus;
        const std::vector<std::int16_t> out = Through(bus, PileUp(voices, 22050));
        const MixFigures f = AnalyseMix(out, 44100, 2);
        const int threshold = static_cast<int>(std::lround(0.8f * 32767.0f));
        EXPECT_EQ(f.clipped, 0u) << voices;
        // The limiter alone holds the peaks: the knee above the threshold is never reached.
        EXPECT_LE(Peak(out), threshold + 1) << voices;
        EXPECT_GT(Peak(out), threshold * 9 / 10) << voices << ": loud stays loud";
        // Repeated equal samples within 10 % of the peak would show tops cut flat, even below full
        // scale.
        EXPECT_EQ(CountFlatRuns(out, 2, Peak(out), 0.9), 0u) << voices;
    }
}

TEST(MasterBusTest, TheGainRampsOverTheLookAheadInsteadOfJumping) {
    MasterBus bus;
    // Going from full gain to none over the whole look-ahead changes it by this much per frame,
    // the largest step allowed.
    const float steepest = 1.0f / static_cast<float>(bus.LatencyFrames());
    std::vector<float> mix = Sine(0.2f, 4410);
    const std::vector<float> blast = Sine(10.0f, 4410);
    mix.insert(mix.end(), blast.begin(), blast.end()); // a sudden blast 50 times louder
    std::int16_t out[2];
    float last = bus.Gain(), largestStep = 0, lowest = 1;
    // One frame per call, since Gain() shows only the state after a call and a longer block would
    // hide the steps inside it.
    for (std::size_t i = 0; i < mix.size(); i += 2) {
        bus.Process(std::span<const float>(mix).subspan(i, 2), out);
        largestStep = std::max(largestStep, std::fabs(bus.Gain() - last));
        lowest = std::min(lowest, bus.Gain());
        last = bus.Gain();
    }
    // Proves that the limiter acted, without which the step limit would hold trivially: 10 * 0.6 =
    // 6 needs a gain near 0.13.
    EXPECT_LT(lowest, 0.2f);
    EXPECT_LE(largestStep, steepest * 1.01f);
}

} // namespace
