/*
 * Tests the building blocks of the synthesizer one at a time: the sine, the envelope, rendered
 * tones, the filters and the last step to 16-bit samples. A tone passes through Render, which
 * gives a Signal of floats, and then Finish, which gives the Pcm that the shared measurements
 * take. The filters work on the Signal in place.
 */
#include "game/sound/Synth.h"

#include "tests/game/sound/Measure.h"

#include <cmath>
#include <gtest/gtest.h>

namespace sound {
namespace {

TEST(SynthTest, SineCycleFollowsTheSine) {
    double worst = 0.0;
    for (int i = 0; i < 1000; ++i) {
        // Phase is counted in cycles, not radians: 0.25 is the quarter turn where the sine reaches
        // 1.
        const float phase = i / 1000.0f;
        worst = std::max(worst, std::fabs(SineCycle(phase) - std::sin(6.283185307 * phase)));
    }
    EXPECT_LT(worst, 0.002);
}

TEST(SynthTest, EnvelopeRisesHoldsAndFallsToSilence) {
    // At takes the time and how long the note is held. With a hold of 1 s this envelope peaks at
    // 0.01 s, has settled at 0.5 by 0.11 s, and is silent at 1.2 s, when the release ends.
    const Adsr env{.attack = 0.01f, .decay = 0.1f, .sustain = 0.5f, .release = 0.2f};
    EXPECT_FLOAT_EQ(env.At(0.0f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(env.At(0.01f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(env.At(0.5f, 1.0f), 0.5f);
    EXPECT_GT(env.At(1.05f, 1.0f), 0.0f);
    EXPECT_LT(env.At(1.05f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(env.At(1.2f, 1.0f), 0.0f);
    // Released during the attack: falls from where it got to, not from full level.
    EXPECT_LE(env.At(0.006f, 0.005f), 0.5f);
}

TEST(SynthTest, TonesHaveTheirPitchAndGlidesEndWhereAsked) {
    for (Wave wave : {Wave::Sine, Wave::Square, Wave::Triangle, Wave::Saw}) {
        SCOPED_TRACE(static_cast<int>(wave));
        Tone tone{.wave = wave, .freq = 440.0f, .hold = 0.5f};
        // No decay and full sustain keep the level steady, so that the crossings depend on the
        // wave alone.
        tone.env = {.attack = 0.001f, .decay = 0.0f, .sustain = 1.0f, .release = 0.01f};
        const Pcm pcm = Finish(Render(tone), -6.0f);
        EXPECT_NEAR(test::CrossingHz(pcm, 0.05, 0.4), 440.0, 6.0);
    }
    Tone glide{.wave = Wave::Sine, .freq = 200.0f, .freqEnd = 800.0f, .glide = 0.2f, .hold = 0.6f};
    glide.env = {.attack = 0.001f, .decay = 0.0f, .sustain = 1.0f, .release = 0.01f};
    const Pcm pcm = Finish(Render(glide), -6.0f);
    // The glide covers two octaves in 0.2 s. If it is even in pitch, it has risen a tenth of an
    // octave by the middle of this window, a factor of about 1.07. The tolerance is wide because
    // one crossing in 0.02 s is worth 25 Hz.
    EXPECT_NEAR(test::CrossingHz(pcm, 0.0, 0.02), 200.0 * 1.07, 40.0);
    // This window lies after the end of the glide at 0.2 s and before the release at 0.6 s.
    EXPECT_NEAR(test::CrossingHz(pcm, 0.3, 0.25), 800.0, 10.0);
}

TEST(SynthTest, FiltersKeepTheirBandAndCutTheOther) {
    auto tone = [](float hz) {
        Tone t{.wave = Wave::Sine, .freq = hz, .hold = 0.3f};
        t.env = {.attack = 0.001f, .decay = 0.0f, .sustain = 1.0f, .release = 0.01f};
        return Render(t);
    };
    auto rms = [](const Signal& s) {
        double sum = 0.0;
        // Skips the first quarter, where a filter is still settling.
        for (size_t i = s.size() / 4; i < s.size(); ++i)
            sum += s[i] * s[i];
        return std::sqrt(sum / (s.size() - s.size() / 4));
    };
    Signal low = tone(100.0f), high = tone(6000.0f);
    const double lowBefore = rms(low), highBefore = rms(high);
    // The filters overwrite their input, so the high-pass needs copies made before the low-pass
    // runs.
    Signal lowCopy = low, highCopy = high;
    LowPass(low, 500.0f);
    LowPass(high, 500.0f);
    EXPECT_GT(rms(low), 0.9 * lowBefore);
    EXPECT_LT(rms(high), 0.15 * highBefore);
    HighPass(lowCopy, 3000.0f);
    HighPass(highCopy, 3000.0f);
    EXPECT_LT(rms(lowCopy), 0.1 * lowBefore);
    EXPECT_GT(rms(highCopy), 0.85 * highBefore);
}

TEST(SynthTest, FinishNormalisesFadesAndLeavesSilenceAlone) {
    Signal loud(2000, 3.0f); // far over full scale, and a hard edge at both ends
    const Pcm pcm = Finish(loud, -4.0f, 0.004f);
    ASSERT_EQ(pcm.samples.size(), 2000u);
    EXPECT_NEAR(test::PeakDb(pcm), -4.0, 0.05);
    EXPECT_EQ(pcm.samples.front(), 0);
    EXPECT_EQ(pcm.samples.back(), 0);
    // At 22050 Hz a fade of 0.004 s is about 88 samples, so both of these lie on the ramp.
    EXPECT_LT(pcm.samples[10], pcm.samples[80]); // a ramp, not a step
    // Silence has no peak to scale up to the target, so it must come out as zeros; an empty signal
    // must stay empty.
    const Pcm quiet = Finish(Signal(500, 0.0f), -4.0f);
    EXPECT_EQ(quiet.samples, std::vector<std::int16_t>(500, 0));
    EXPECT_TRUE(Finish(Signal{}, -4.0f).samples.empty());
}

} // namespace
} // namespace sound
