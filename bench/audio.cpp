// bench-links: engine_audio
// The cost of one sound effect: AudioSource::PlayOneShot on the null mixer and on SDL_mixer
// (dummy driver), with the allocations it makes, and the one-time conversion of a clip.
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullMixer.h"
#include "engine/audio/SdlMixer.h"
#include "engine/core/Engine.h"
#include "tests/support/CountingNew.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

ClipPtr Pop() {
    AudioClip::Samples s(2205); // 0.1 s at 22050 Hz
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>((i % 40) * 800 - 16000);
    return AudioClip::FromPcm("pop", std::move(s), 22050);
}

// Sixty one-shots per frame, steady state: voices are reused as they end or are cut short.
void PlayOneShots(benchmark::State& state, Mixer& mixer) {
    Engine engine;
    engine.SetService<Mixer>(&mixer);
    auto* source = engine.CreateObject("sfx")->AddComponent<AudioSource>();
    const ClipPtr clip = Pop();
    for (int i = 0; i < 600; ++i)
        source->PlayOneShot(clip);
    long allocations = 0, shots = 0;
    for (auto _ : state) {
        const long before = g_allocations.load();
        source->PlayOneShot(clip, 0.5f);
        allocations += g_allocations.load() - before;
        if (++shots % 60 == 0) {
            state.PauseTiming();
            engine.StepFrame(1.0 / 60);
            state.ResumeTiming();
        }
    }
    state.counters["allocs/shot"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    mixer.Stop(source->Slot().Packed());
}

void BM_PlayOneShot_NullMixer(benchmark::State& state) {
    NullMixer mixer;
    PlayOneShots(state, mixer);
}
BENCHMARK(BM_PlayOneShot_NullMixer);

void BM_PlayOneShot_SdlMixer(benchmark::State& state) {
    MixerConfig config;
    config.driver = "dummy";
    std::string error;
    auto mixer = SdlMixer::Open(config, &error);
    if (!mixer) {
        state.SkipWithError(("no SDL mixer: " + error).c_str());
        return;
    }
    PlayOneShots(state, *mixer);
    state.counters["voices"] = mixer->VoiceCount();
}
BENCHMARK(BM_PlayOneShot_SdlMixer);

// Once per clip and device format: a one-second mono clip to 44.1 kHz stereo.
void BM_ConvertSecondToDeviceFormat(benchmark::State& state) {
    const AudioClip::Samples second(22050, 1234);
    for (auto _ : state)
        benchmark::DoNotOptimize(AudioClip::Convert(second, 22050, 1, 44100, 2));
}
BENCHMARK(BM_ConvertSecondToDeviceFormat)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
