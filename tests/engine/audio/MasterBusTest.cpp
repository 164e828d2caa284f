/*
 * Pushes float mixes through a MasterBus and inspects the 16-bit samples that come out. Sums far
 * beyond full scale, and even infinities and NaN, must stay below the limit without going quiet,
 * while ordinary levels are only scaled. The second test reuses one bus, since its gain carries
 * over from block to block.
 */
#include "engine/audio/MasterBus.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace engine;

namespace {

// Interleaved, with the same value in every channel; 4410 frames are 0.1 s at 44100 Hz.
std::vector<float> Sine(float amplitude, int frames, int channels = 2, float hz = 440) {
    std::vector<float> s(static_cast<std::size_t>(frames * channels));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            s[static_cast<std::size_t>(f * channels + c)] =
                amplitude * std::sin(6.2831853f * hz * static_cast<float>(f) / 44100.0f);
    return s;
}

int Peak(const std::vector<std::int16_t>& out) {
    int p = 0;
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
        // A fresh bus per case, so the gain reduction of one does not affect the next.
        MasterBus bus;
        std::vector<std::int16_t> out(c.mix.size());
        bus.Process(c.mix, out);
        EXPECT_LT(Peak(out), 32767) << c.what;
        EXPECT_GT(Peak(out), 32767 / 2) << c.what << ": loud stays loud";
    }
}

TEST(MasterBusTest, OrdinaryLevelsPassLinearlyAndTheLimiterLetsGoAfterABurst) {
    MasterBus bus;
    const auto quiet = Sine(0.5f, 4410);
    std::vector<std::int16_t> out(quiet.size());
    bus.Process(quiet, out);
    for (std::size_t i = 0; i < quiet.size(); i += 97)
        EXPECT_NEAR(out[i], quiet[i] * 0.6f * 32767.0f, 2.0f) << i;
    EXPECT_FLOAT_EQ(bus.Gain(), 1.0f);

    const auto burst = Sine(6.0f, 2205);
    std::vector<std::int16_t> loud(burst.size());
    bus.Process(burst, loud);
    // 6 × 0.6 is 3.6 times full scale, and 1 / 3.6 is about 0.28.
    EXPECT_LT(bus.Gain(), 0.3f);
    std::vector<std::int16_t> after(quiet.size());
    for (int i = 0; i < 10; ++i) // a second of quiet
        bus.Process(quiet, after);
    EXPECT_GT(bus.Gain(), 0.95f);
}

} // namespace
