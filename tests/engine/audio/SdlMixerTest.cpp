// The device mixer on SDL's dummy driver: real SDL_mixer channels, no sound card needed.
#include "engine/audio/SdlMixer.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <SDL_mixer.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

using namespace engine;

namespace {

// Forces the dummy driver whatever the caller's config says. A failed open is reported with
// EXPECT, since ASSERT cannot be used in a function that returns a value, so each caller must
// check for null before using the mixer.
std::unique_ptr<SdlMixer> OpenDummy(MixerConfig config = {}) {
    config.driver = "dummy";
    std::string error;
    auto mixer = SdlMixer::Open(config, &error);
    EXPECT_NE(mixer, nullptr) << error;
    return mixer;
}

ClipPtr Tone(const char* name, double seconds, int rate = 22050) {
    AudioClip::Samples s(static_cast<std::size_t>(seconds * rate));
    // A ramp that repeats every 50 samples, from -10000 up to 49 * 400 - 10000 = 9600: well inside
    // the 16-bit range and never a silent stretch.
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>((i % 50) * 400 - 10000);
    return AudioClip::FromPcm(name, std::move(s), rate);
}

// Real time: the dummy device consumes its buffers at the device rate.
bool StopsWithin(const Mixer& m, SourceKey key, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (!m.IsPlaying(key)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look after the deadline, for a sound that ended during the final sleep.
    return !m.IsPlaying(key);
}

TEST(SdlMixerTest, ClipsPlayToTheirEndAndLoopsUntilStopped) {
    auto mixer = OpenDummy();
    ASSERT_NE(mixer, nullptr);
    EXPECT_TRUE(mixer->Frequency() == 44100 || mixer->Frequency() == 22050);
    EXPECT_TRUE(mixer->Audible());

    mixer->Play(1, Tone("short", 0.05), 1.0f, false);
    EXPECT_TRUE(mixer->IsPlaying(1));
    // The limit is far above the clip's 0.05 s because the device runs in real time and the
    // machine may be busy; the wait ends as soon as the sound does.
    EXPECT_TRUE(StopsWithin(*mixer, 1, 3.0));

    mixer->Play(2, Tone("loop", 0.02), 0.5f, true);
    // 150 ms is more than seven passes of the 0.02 s clip.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(mixer->IsPlaying(2)) << "a loop outlasts its clip";
    mixer->SetVolume(2, 0.2f);
    mixer->PauseAll(true);
    EXPECT_TRUE(mixer->IsPlaying(2)) << "paused, not stopped";
    mixer->PauseAll(false);
    mixer->Stop(2);
    EXPECT_FALSE(mixer->IsPlaying(2));
}

TEST(SdlMixerTest, ATrackStaysConvertedWhilePlayedAndIsLetGoWhenReplacedOrStopped) {
    auto mixer = OpenDummy();
    ASSERT_NE(mixer, nullptr);
    // Long enough to be past the size a clip keeps converted on its own.
    const ClipPtr first = Tone("first", 30.0), second = Tone("second", 30.0);
    // The strong pointer from ConvertedTo dies on return, so the weak one stays valid only if
    // something else owns the buffer. If the voice did not, the call would make a buffer that is
    // freed at once.
    const auto converted = [&](const ClipPtr& clip) {
        return std::weak_ptr<const AudioClip::Samples>(
            clip->ConvertedTo(mixer->Frequency(), mixer->OutputChannels()));
    };
    mixer->Play(1, first, 1.0f, true);
    const auto firstBuffer = converted(first);
    EXPECT_FALSE(firstBuffer.expired()) << "the voice holds what it plays";
    // The same key, so the new main clip takes the place of the old one, whose buffer must be
    // released by the time Play returns.
    mixer->Play(1, second, 1.0f, true);
    EXPECT_TRUE(mixer->IsPlaying(1));
    EXPECT_TRUE(firstBuffer.expired()) << "replaced: its conversion is freed";
    const auto secondBuffer = converted(second);
    EXPECT_FALSE(secondBuffer.expired());
    mixer->Stop(1);
    EXPECT_TRUE(secondBuffer.expired());
}

TEST(SdlMixerTest, OneShotsGetChannelsAsTheyOverlapAndStopWithTheirSource) {
    MixerConfig config;
    config.initialVoices = 2;
    config.maxVoices = 6;
    auto mixer = OpenDummy(config);
    ASSERT_NE(mixer, nullptr);
    // Five seconds, so that no sound ends by itself during the test and frees a channel.
    const ClipPtr longTone = Tone("long", 5.0);
    mixer->Play(1, longTone, 1.0f, true);
    // With the main clip this makes nine sounds for six voices: five one-shots fit beside it and
    // the last three must each reuse a one-shot's channel.
    for (int i = 0; i < 8; ++i)
        mixer->PlayOneShot(1, longTone, 1.0f, 0.5f);
    EXPECT_EQ(mixer->VoiceCount(), 6) << "grown to the cap, then the oldest one-shot is reused";
    EXPECT_TRUE(mixer->IsPlaying(1)) << "the main clip is never cut for a one-shot";
    mixer->PlayOneShot(2, longTone, 1.0f, 1.0f);
    mixer->Stop(1);
    EXPECT_FALSE(mixer->IsPlaying(1));
    // Stopping source 1 has freed channels, so this clip finds one without the count growing.
    mixer->Play(3, longTone, 1.0f, false);
    EXPECT_TRUE(mixer->IsPlaying(3));
    EXPECT_EQ(mixer->VoiceCount(), 6);
}

TEST(SdlMixerTest, OnlyOneDeviceMixerAtATime) {
    auto first = OpenDummy();
    ASSERT_NE(first, nullptr);
    std::string error;
    // The first mixer is still alive here and holds the device, so the second open must return
    // null and give the reason.
    EXPECT_EQ(SdlMixer::Open({}, &error), nullptr);
    EXPECT_NE(error.find("already open"), std::string::npos);
}

TEST(SdlMixerTest, AudioSourcesDriveTheDeviceMixer) {
    auto mixer = OpenDummy();
    ASSERT_NE(mixer, nullptr);
    // Declared after the mixer and so destroyed before it: sources that go down with the engine
    // still have a mixer to call.
    Engine engine;
    engine.SetService<Mixer>(mixer.get());
    auto* s = engine.CreateObject("speaker")->AddComponent<AudioSource>();
    // The two clips differ in rate, 44100 and 8000 Hz, so at least one has to be converted for the
    // device.
    s->SetClip(Tone("music", 1.0, 44100));
    s->SetLoop(true);
    s->Play();
    s->PlayOneShot(Tone("pop", 0.01, 8000));
    EXPECT_TRUE(s->IsPlaying());
    // Copied out first, as the source may not be touched after its object is destroyed.
    const SourceKey key = s->Slot().Packed();
    s->Owner().Destroy();
    engine.StepFrame(1.0 / 60);
    EXPECT_FALSE(mixer->IsPlaying(key));
}

TEST(SdlMixerTest, ADeviceThatDoesNotOpenGivesTheSilentMixer) {
    Engine engine;
    LogCapture log;
    MixerConfig config;
    config.driver = "no-such-driver";
    // Unlike SdlMixer::Open, which returns null on failure, this falls back to a NullMixer, so the
    // caller still gets a mixer to use.
    std::unique_ptr<Mixer> mixer = OpenMixer(config);
    ASSERT_NE(mixer, nullptr);
    EXPECT_FALSE(mixer->Audible());
    EXPECT_NE(dynamic_cast<NullMixer*>(mixer.get()), nullptr);
    EXPECT_EQ(log.Count("runs silently"), 1);
    const ClipPtr clip = Tone("t", 0.1);
    mixer->Play(1, clip, 1, false);
    // The silent mixer still keeps track of what plays, so code that asks IsPlaying gets an answer
    // without a device.
    EXPECT_TRUE(mixer->IsPlaying(1));
}

// Energy per side of what reaches the device, read from SDL_mixer's post-mix hook.
struct Sides {
    // Atomic because SDL_mixer runs the hook on its audio thread while the test reads the sums
    // from its own.
    std::atomic<double> left{0}, right{0};
    // SDL_mixer takes a plain function pointer, so the hook is static and gets its object through
    // the user data argument.
    static void Hook(void* self, Uint8* stream, int bytes) {
        auto& m = *static_cast<Sides*>(self);
        const auto* s = reinterpret_cast<const std::int16_t*>(stream);
        double l = 0, r = 0;
        // The length is in bytes: half as many 16-bit samples, taken in left and right pairs.
        for (int i = 0; i + 1 < bytes / 2; i += 2) {
            l += std::fabs(s[i]);
            r += std::fabs(s[i + 1]);
        }
        // The load and the store are separate steps, which is enough because only the hook writes
        // these sums.
        m.left = m.left + l;
        m.right = m.right + r;
    }
};

TEST(SdlMixerTest, APannedOneShotLeansToItsSide) {
    auto mixer = OpenDummy();
    ASSERT_NE(mixer, nullptr);
    if (mixer->OutputChannels() != 2) GTEST_SKIP() << "the dummy device is not stereo";
    for (const float pan : {-0.6f, 0.0f, 0.6f}) {
        Sides sides;
        // Installed before the sound starts, so that its beginning is measured too.
        Mix_SetPostMix(&Sides::Hook, &sides);
        mixer->PlayOneShot(1, Tone("pop", 0.2), 1.0f, 1.0f, pan);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        // The hook must be taken off before `sides` goes out of scope at the end of the pass, or
        // the audio thread would write to a dead object.
        Mix_SetPostMix(nullptr, nullptr);
        // Makes sure that sound reached the hook, without which the ratio below would be 0 / 0.
        ASSERT_GT(sides.left + sides.right, 0.0) << pan;
        // The far side at 1 - |pan| of the near one, which keeps its level.
        const double farOverNear = pan > 0 ? sides.left / sides.right : sides.right / sides.left;
        // At a pan of 0.6 the right side is the near one and the left should carry 0.4 of its
        // level; at 0 the two are equal.
        EXPECT_NEAR(farOverNear, 1.0 - std::fabs(pan), 0.02) << pan;
    }
}

} // namespace
