#pragma once
// A small synthesis kit: oscillators with pitch glides, envelopes, one-pole filters, mixing and
// the finishing step (normalise, soften the ends, quantise). Everything is deterministic: noise
// comes from a seeded generator of our own, so the same code gives the same bytes every run.
#include "game/sound/Pcm.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sound {

/// Rate of every clip and track the game synthesizes.
inline constexpr int kSampleRate = 22050;

/// Working signal at kSampleRate, nominally within [-1, 1] (mixes may exceed it before Finish).
using Signal = std::vector<float>;

/// Number of samples in `seconds` (0 for negative times).
int ToSamples(float seconds);

/// Fast sine of one cycle: phase in [0, 1) maps to sin(2 pi phase); error below 0.1 %.
float SineCycle(float phase);

/// Seeded white noise in [-1, 1] (xorshift32).
class Noise {
public:
    explicit Noise(std::uint32_t seed = 1) : _state(seed != 0 ? seed : 0x9E3779B9u) {}
    float Next();
    /// Uniform float in [0, 1).
    float Unit();

private:
    std::uint32_t _state;
};

enum class Wave {
    Sine,
    Square, // pulse of width `duty`, band-limited edges
    Triangle,
    Saw,   // band-limited edge
    Noise, // white noise sampled and held at `freq` (freq >= rate: plain white noise)
};

/// Attack, decay to a sustain level, release. Decay and release curve down quickly then ease out.
struct Adsr {
    float attack = 0.002f; // seconds
    float decay = 0.1f;    // seconds
    float sustain = 0.0f;  // level held after the decay, 0..1
    float release = 0.02f; // seconds, starting at the tone's `hold`

    /// Level at time `t` of a tone held for `hold` seconds.
    float At(float t, float hold) const;
};

/// One oscillator voice shaped by an envelope.
struct Tone {
    Wave wave = Wave::Sine;
    float freq = 440.0f;    // Hz at the start
    float freqEnd = 0.0f;   // Hz reached by an exponential glide; 0: steady pitch
    float glide = 0.0f;     // seconds of the glide; 0: over the whole tone
    float duty = 0.5f;      // Square only
    float vibratoHz = 0.0f; // pitch wobble rate
    float vibratoCents = 0.0f;
    float hold = 0.1f; // seconds until the release starts
    float gain = 1.0f;
    Adsr env;
    std::uint32_t seed = 1; // Noise only

    /// Until the release ends, or until the decay ends when nothing is sustained.
    float Length() const {
        const float released = hold + env.release;
        return env.sustain > 0.0f ? released : std::min(released, env.attack + env.decay);
    }
};

/// Adds `tone` into `out` starting at `at` seconds, growing `out` as needed.
void AddTone(Signal& out, float at, const Tone& tone);
/// The tone alone, from its start to the end of its release.
Signal Render(const Tone& tone);

/// One-pole filters (6 dB per octave).
void LowPass(Signal& s, float cutoffHz);
void HighPass(Signal& s, float cutoffHz);
/// LowPass of a loop: the filter's memory wraps from the end of `s` to its start, so the result
/// still loops seamlessly.
void LowPassLoop(Signal& s, float cutoffHz);
/// Low pass whose cutoff glides exponentially from `fromHz` to `toHz` over the whole signal.
void LowPassSweep(Signal& s, float fromHz, float toHz);
/// Multiplies by a sine tremolo of `rateHz` swinging the level between 1 - depth and 1.
void Tremolo(Signal& s, float rateHz, float depth);

/// Adds to `out` (same length) a copy of the loop `in` whose delay sways between
/// `delaySeconds` - `depthSeconds` and `delaySeconds` + `depthSeconds`, `sways` whole times over
/// the loop, so the result still loops: the classic chorus that thickens a single oscillator.
void AddChorusLoop(const Signal& in, Signal& out, float gain, float delaySeconds,
                   float depthSeconds, int sways);
/// dst[i] += gain * src[i] for i < count; the ranges must not overlap.
void AddScaled(float* dst, const float* src, size_t count, float gain);
/// Adds `gain * src` into `dst` starting at `at` seconds, growing `dst` as needed.
void Mix(Signal& dst, const Signal& src, float at, float gain = 1.0f);
/// Saturates smoothly (tanh-like); `drive` > 1 pushes harder. Output stays within [-1, 1].
void SoftClip(Signal& s, float drive);
/// Largest absolute sample.
float Peak(const Signal& s);

/// Scales `s` so its peak is `peakDb` dBFS (at most 0), ramps `fadeSeconds` in and out (0: no
/// ramps, for loops), and quantises to 16 bits. A silent signal stays silent.
Pcm Finish(const Signal& s, float peakDb, float fadeSeconds = 0.004f);

/// Frequency of a MIDI note (69 = A4 = 440 Hz).
float MidiToHz(float midi);

} // namespace sound
