#include "game/sound/Synth.h"

#include <algorithm>
#include <cmath>

namespace sound {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// max(x, 0) without a comparison: comparisons would keep the oscillator loops from vectorizing
// (floating-point compares may trap, so the compiler will not turn them into selects).
float Positive(float x) {
    return 0.5f * (x + std::fabs(x));
}

// Residual that rounds off a unit step inside one sample period (PolyBLEP), so pulse and saw
// edges do not alias into a hiss at our modest rate. t is the phase in [0, 1).
float Blep(float t, float invDt) {
    const float rising = Positive(1.0f - t * invDt);           // just after the edge
    const float falling = Positive(1.0f + (t - 1.0f) * invDt); // just before it
    return falling * falling - rising * rising;
}

// Falls from 1 to 0 as x goes 0..1, quickly at first: the shape of a natural decay.
float EaseOut(float x) {
    const float r = 1.0f - x;
    return r * r;
}

// Gain of a one-pole filter by the bilinear transform (topology-preserving form): unlike the
// naive one-pole it has a true zero at the top of the band, so low passes really darken and high
// passes keep their highs.
float OnePoleGain(float cutoffHz) {
    const float c = std::clamp(cutoffHz, 1.0f, kSampleRate * 0.45f);
    const float g = std::tan(kTwoPi * 0.5f * c / kSampleRate);
    return g / (1.0f + g);
}

// That filter, one sample at a time. The state update is written as one multiply-add so that the
// chain from one sample to the next stays short (the filter is inherently serial).
class OnePole {
public:
    explicit OnePole(float cutoffHz)
        : _gain(OnePoleGain(cutoffHz)), _keep(1.0f - 2.0f * _gain), _take(2.0f * _gain) {}
    void SetCutoff(float cutoffHz) { *this = OnePole(cutoffHz, _state); }

    /// The low-passed sample.
    float Low(float x) {
        const float low = _state + _gain * (x - _state);
        _state = _keep * _state + _take * x;
        return low;
    }

private:
    OnePole(float cutoffHz, float state) : OnePole(cutoffHz) { _state = state; }

    float _gain, _keep, _take;
    float _state = 0.0f;
};

// A one-pole filter is one long chain of dependent steps, slow however simple each step is. It
// forgets its past quickly, though: after `Memory` samples the state that came before no longer
// shows in float precision. So the signal is cut into kFilterLanes stretches, each filter starting
// `Memory` samples early from rest, and the stretches run side by side: independent chains that
// the processor overlaps. The result equals the serial filter's to within float rounding.
constexpr size_t kFilterLanes = 4;

size_t Memory(float cutoffHz) {
    // The state decays by (1 - 2g) a sample, at most exp(-2g): exp(-46) is far below float's
    // resolution.
    const float g = OnePoleGain(cutoffHz);
    return static_cast<size_t>(std::ceil(23.0f / std::min(g, 0.4f)));
}

// Low or high pass over `s`; a loop starts in the state its end leaves.
void RunOnePole(Signal& s, float cutoffHz, bool high, bool loop) {
    const size_t n = s.size();
    if (n == 0) return;
    const size_t memory = Memory(cutoffHz);
    OnePole filters[kFilterLanes] = {OnePole(cutoffHz), OnePole(cutoffHz), OnePole(cutoffHz),
                                     OnePole(cutoffHz)};
    const size_t stretch = n / kFilterLanes;
    const size_t lanes = stretch >= memory ? kFilterLanes : 1; // short signals: one chain
    const size_t length = lanes == 1 ? n : stretch;
    // Warm-ups read only the input, so all run before any lane writes.
    if (loop)
        for (size_t i = n - std::min(n, memory); i < n; ++i)
            filters[0].Low(s[i]);
    for (size_t lane = 1; lane < lanes; ++lane)
        for (size_t i = lane * length - memory; i < lane * length; ++i)
            filters[lane].Low(s[i]);
    auto step = [high](OnePole& filter, float& x) {
        const float low = filter.Low(x);
        x = high ? x - low : low;
    };
    if (lanes == kFilterLanes) {
        float* base = s.data();
        for (size_t i = 0; i < length; ++i)
            for (size_t lane = 0; lane < kFilterLanes; ++lane)
                step(filters[lane], base[lane * length + i]);
    } else {
        for (size_t i = 0; i < length; ++i)
            step(filters[0], s[i]);
    }
    // The last lane carries on over what the even split left.
    for (size_t i = lanes * length; i < n; ++i)
        step(filters[lanes - 1], s[i]);
}

float FastTanh(float x) {
    x = 0.5f * (std::fabs(x + 3.0f) - std::fabs(x - 3.0f)); // clamp to [-3, 3], branch-free
    const float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

// An envelope with its reciprocals worked out, for evaluating it often.
class EnvelopeCursor {
public:
    EnvelopeCursor(const Adsr& env, float hold)
        : _attack(env.attack), _decay(env.decay), _sustain(env.sustain), _hold(hold),
          _invAttack(Reciprocal(env.attack)), _invDecay(Reciprocal(env.decay)),
          _invRelease(Reciprocal(env.release)), _atHold(BeforeRelease(hold)) {}

    float At(float t) const {
        if (t < _hold) return BeforeRelease(t);
        const float x = (t - _hold) * _invRelease;
        return x >= 1.0f ? 0.0f : _atHold * EaseOut(x);
    }

private:
    // A zero-length segment is passed at once: its reciprocal only has to be huge.
    static float Reciprocal(float seconds) { return seconds > 0.0f ? 1.0f / seconds : 1e30f; }

    float BeforeRelease(float t) const {
        if (t < _attack) return t * _invAttack;
        const float u = t - _attack;
        return u < _decay ? _sustain + (1.0f - _sustain) * EaseOut(u * _invDecay) : _sustain;
    }

    float _attack, _decay, _sustain, _hold;
    float _invAttack, _invDecay, _invRelease, _atHold;
};

// One sample of a periodic wave at phase p in [0, 1); dt is the phase step per sample. Written
// without branches so that a block of samples compiles to vector code.
template <Wave W> float Oscillate(float p, float invDt, float duty) {
    if constexpr (W == Wave::Sine) {
        return SineCycle(p);
    } else if constexpr (W == Wave::Triangle) {
        float q = p + 0.75f;
        q -= static_cast<float>(static_cast<int>(q));
        return 4.0f * std::fabs(q - 0.5f) - 1.0f;
    } else if constexpr (W == Wave::Saw) {
        return 2.0f * p - 1.0f - Blep(p, invDt);
    } else {
        float q = p + 1.0f - duty;
        q -= static_cast<float>(static_cast<int>(q));
        // A pulse is the difference of two saws a `duty` apart.
        return 2.0f * duty - 1.0f - 2.0f * (p - q) + Blep(p, invDt) - Blep(q, invDt);
    }
}

// Pitch, envelope and vibrato are updated once per block of samples (under 1.5 ms): inaudible,
// and it leaves the per-sample loop free of dependencies from one sample to the next.
constexpr int kBlock = 32;

template <Wave W> void RenderInto(float* out, int count, const Tone& tone) {
    const float rate = static_cast<float>(kSampleRate);
    const int glideSamples =
        tone.freqEnd > 0.0f ? std::max(1, ToSamples(tone.glide > 0.0f ? tone.glide : tone.Length()))
                            : 0;
    const float blockGlide = glideSamples > 0 ? std::pow(tone.freqEnd / tone.freq,
                                                         static_cast<float>(kBlock) / glideSamples)
                                              : 1.0f;
    const float vibratoDepth = tone.vibratoCents * 0.000578f; // 2^(c/1200) - 1 for small c
    const float vibratoInc = tone.vibratoHz / rate * kBlock;
    float vibratoPhase = 0.0f;
    float inc = tone.freq / rate; // phase step before vibrato
    // Saws start mid-ramp so the first sample is near zero.
    float phase = W == Wave::Saw ? 0.5f : 0.0f;
    Noise noise(tone.seed);
    float held = noise.Next();
    const EnvelopeCursor envelope(tone.env, tone.hold);
    float level = envelope.At(0.0f);
    float block[kBlock];
    for (int start = 0; start < count; start += kBlock) {
        const int n = std::min(kBlock, count - start);
        const float next = envelope.At(static_cast<float>(start + n) / rate);
        const float gain = tone.gain * level;
        const float gainStep = tone.gain * (next - level) / static_cast<float>(n);
        float dt = inc;
        if (vibratoDepth != 0.0f) {
            dt *= 1.0f + vibratoDepth * SineCycle(vibratoPhase);
            vibratoPhase += vibratoInc;
            vibratoPhase -= static_cast<float>(static_cast<int>(vibratoPhase));
        }
        // Whole blocks are added straight into the output; the last, partial one goes through
        // a scratch block.
        const bool whole = n == kBlock;
        float* dst = whole ? out + start : block;
        if (!whole) std::fill(block, block + kBlock, 0.0f);
        if constexpr (W == Wave::Noise) {
            for (int j = 0; j < kBlock; ++j) {
                dst[j] += held * (gain + static_cast<float>(j) * gainStep);
                phase += dt;
                if (phase >= 1.0f) { // a new value each time the phase wraps
                    phase -= static_cast<float>(static_cast<int>(phase));
                    held = noise.Next();
                }
            }
        } else {
            dt = std::min(dt, 0.5f);
            const float invDt = 1.0f / dt;
            const float duty = tone.duty; // a local: `dst` might otherwise alias it
            for (int j = 0; j < kBlock; ++j) {
                float p = phase + static_cast<float>(j) * dt;
                p -= static_cast<float>(static_cast<int>(p));
                dst[j] += Oscillate<W>(p, invDt, duty) * (gain + static_cast<float>(j) * gainStep);
            }
            phase += kBlock * dt;
            phase -= static_cast<float>(static_cast<int>(phase));
        }
        if (!whole)
            for (int j = 0; j < n; ++j)
                out[start + j] += block[j];
        level = next;
        if (start < glideSamples) inc *= blockGlide;
    }
}

} // namespace

int ToSamples(float seconds) {
    return seconds > 0.0f ? static_cast<int>(std::lround(seconds * kSampleRate)) : 0;
}

float SineCycle(float phase) {
    // Parabola through the half-cycles, then one correction step towards the true sine.
    const float t = phase - 0.5f;
    float y = 8.0f * t - 16.0f * t * std::fabs(t);
    y = 0.225f * (y * std::fabs(y) - y) + y;
    return -y;
}

float Noise::Next() {
    return Unit() * 2.0f - 1.0f;
}

float Noise::Unit() {
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return static_cast<float>(_state >> 8) * (1.0f / 16777216.0f);
}

float Adsr::At(float t, float hold) const {
    return EnvelopeCursor(*this, hold).At(t);
}

void AddTone(Signal& out, float at, const Tone& tone) {
    const int start = ToSamples(at);
    const int count = ToSamples(tone.Length());
    if (count == 0) return;
    if (out.size() < static_cast<size_t>(start + count)) out.resize(start + count, 0.0f);
    float* dst = out.data() + start;
    switch (tone.wave) {
    case Wave::Sine:
        RenderInto<Wave::Sine>(dst, count, tone);
        break;
    case Wave::Square:
        RenderInto<Wave::Square>(dst, count, tone);
        break;
    case Wave::Triangle:
        RenderInto<Wave::Triangle>(dst, count, tone);
        break;
    case Wave::Saw:
        RenderInto<Wave::Saw>(dst, count, tone);
        break;
    case Wave::Noise:
        RenderInto<Wave::Noise>(dst, count, tone);
        break;
    }
}

Signal Render(const Tone& tone) {
    Signal s;
    AddTone(s, 0.0f, tone);
    return s;
}

void LowPass(Signal& s, float cutoffHz) {
    RunOnePole(s, cutoffHz, false, false);
}

void HighPass(Signal& s, float cutoffHz) {
    RunOnePole(s, cutoffHz, true, false);
}

void LowPassLoop(Signal& s, float cutoffHz) {
    RunOnePole(s, cutoffHz, false, true);
}

void LowPassSweep(Signal& s, float fromHz, float toHz) {
    if (s.empty()) return;
    // The cutoff changes slowly, so it is updated only every block of samples.
    constexpr size_t kSweepBlock = 32;
    const float ratio = toHz / fromHz;
    const float n = static_cast<float>(s.size());
    OnePole filter(fromHz);
    for (size_t i = 0; i < s.size(); i += kSweepBlock) {
        filter.SetCutoff(fromHz * std::pow(ratio, static_cast<float>(i) / n));
        const size_t end = std::min(s.size(), i + kSweepBlock);
        for (size_t j = i; j < end; ++j)
            s[j] = filter.Low(s[j]);
    }
}

void Tremolo(Signal& s, float rateHz, float depth) {
    const float inc = rateHz / kSampleRate;
    float phase = 0.0f;
    for (float& x : s) {
        x *= 1.0f - depth * 0.5f * (1.0f - SineCycle(phase));
        phase += inc;
        if (phase >= 1.0f) phase -= 1.0f;
    }
}

// Loops over fixed groups of kLanes samples compile to vector code at -O2 (the compiler's
// cheapest vectorizing mode takes only loops that need no scalar remainder); the rest is scalar.
constexpr size_t kLanes = 8;

void AddScaled(float* __restrict dst, const float* __restrict src, size_t count, float gain) {
    size_t i = 0;
    for (; i + kLanes <= count; i += kLanes)
        for (size_t k = 0; k < kLanes; ++k)
            dst[i + k] += gain * src[i + k];
    for (; i < count; ++i)
        dst[i] += gain * src[i];
}

void AddChorusLoop(const Signal& in, Signal& out, float gain, float delaySeconds,
                   float depthSeconds, int sways) {
    const size_t n = in.size();
    if (n == 0 || out.size() != n) return;
    const float base = delaySeconds * kSampleRate, depth = depthSeconds * kSampleRate;
    const float sway = static_cast<float>(sways) / static_cast<float>(n); // cycles per sample
    // The delay moves by a fraction of a sample per block, so it is held within a block; the
    // block then reads two contiguous runs of the input.
    constexpr size_t kChorusBlock = 32;
    for (size_t start = 0; start < n; start += kChorusBlock) {
        const size_t count = std::min(kChorusBlock, n - start);
        float phase = sway * static_cast<float>(start);
        phase -= static_cast<float>(static_cast<int>(phase));
        const float delay = std::max(1.0f, base + depth * SineCycle(phase));
        const auto whole = static_cast<size_t>(delay);
        const float frac = delay - static_cast<float>(whole);
        const float near = gain * (1.0f - frac), far = gain * frac;
        if (start >= whole + 1) {
            const float* a = in.data() + start - whole;
            const float* b = a - 1;
            float* o = out.data() + start;
            for (size_t i = 0; i < count; ++i)
                o[i] += near * a[i] + far * b[i];
        } else {
            for (size_t i = start; i < start + count; ++i) // reads wrap to the loop's end
                out[i] += near * in[(i + n - whole) % n] + far * in[(i + n - whole - 1) % n];
        }
    }
}

void Mix(Signal& dst, const Signal& src, float at, float gain) {
    const size_t start = static_cast<size_t>(ToSamples(at));
    if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0f);
    AddScaled(dst.data() + start, src.data(), src.size(), gain);
}

void SoftClip(Signal& s, float drive) {
    size_t i = 0;
    for (; i + kLanes <= s.size(); i += kLanes)
        for (size_t k = 0; k < kLanes; ++k)
            s[i + k] = FastTanh(drive * s[i + k]);
    for (; i < s.size(); ++i)
        s[i] = FastTanh(drive * s[i]);
}

float Peak(const Signal& s) {
    // max(a, b) as (a + b + |a - b|) / 2: exact to a rounding, and free of comparisons.
    constexpr size_t kPeakLanes = 4 * kLanes; // several vectors in flight
    float lanes[kPeakLanes] = {};
    size_t i = 0;
    for (; i + kPeakLanes <= s.size(); i += kPeakLanes)
        for (size_t k = 0; k < kPeakLanes; ++k) {
            const float a = lanes[k], b = std::fabs(s[i + k]);
            lanes[k] = 0.5f * (a + b + std::fabs(a - b));
        }
    float peak = 0.0f;
    for (float lane : lanes)
        peak = std::max(peak, lane);
    for (; i < s.size(); ++i)
        peak = std::max(peak, std::fabs(s[i]));
    return peak;
}

Pcm Finish(const Signal& s, float peakDb, float fadeSeconds) {
    Pcm pcm;
    pcm.sampleRate = kSampleRate;
    const float peak = Peak(s);
    // At most full scale, so the conversion needs no clamping.
    const float target = std::pow(10.0f, std::min(peakDb, 0.0f) / 20.0f) * 32767.0f;
    const float gain = peak > 0.0f ? target / peak : 0.0f;
    auto quantise = [](float v) {
        return static_cast<std::int16_t>(static_cast<int>(v + std::copysign(0.5f, v)));
    };
    const size_t n = s.size();
    pcm.samples.resize(n);
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes)
        for (size_t k = 0; k < kLanes; ++k)
            pcm.samples[i + k] = quantise(gain * s[i + k]);
    for (; i < n; ++i)
        pcm.samples[i] = quantise(gain * s[i]);
    // Linear ramps that reach exactly zero at the outermost samples.
    const size_t fade = std::min(n / 2, static_cast<size_t>(ToSamples(fadeSeconds)));
    for (i = 0; i < fade; ++i) {
        const float ramp = gain * static_cast<float>(i) / static_cast<float>(fade);
        pcm.samples[i] = quantise(ramp * s[i]);
        pcm.samples[n - 1 - i] = quantise(ramp * s[n - 1 - i]);
    }
    return pcm;
}

float MidiToHz(float midi) {
    return 440.0f * std::exp2((midi - 69.0f) / 12.0f);
}

} // namespace sound
