/*
 * Reduces a clip of 16-bit samples to single numbers that tests can put bounds on: loudness and
 * peak relative to the full scale of 32768, and pitch in hertz. An empty clip gets a fixed answer
 * from each function, which avoids dividing by zero or taking the logarithm of zero.
 */
#pragma once
// Measurements the sound tests share.
#include "game/sound/Pcm.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace sound::test {

// A clip held at 16384 throughout gives 0.5.
inline double Rms(const Pcm& pcm) {
    if (pcm.samples.empty()) return 0.0;
    double sum = 0.0;
    for (std::int16_t s : pcm.samples)
        sum += static_cast<double>(s) * s;
    return std::sqrt(sum / pcm.samples.size()) / 32768.0;
}

// A peak of 16384 gives about -6.02 dB, and silence gives -200.
inline double PeakDb(const Pcm& pcm) {
    int peak = 0;
    for (std::int16_t s : pcm.samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak > 0 ? 20.0 * std::log10(peak / 32768.0) : -200.0;
}

/// Pitch from the zero-crossing rate over [from, from + seconds): right for tones whose
/// fundamental dominates.
inline double CrossingHz(const Pcm& pcm, double from, double seconds) {
    const size_t begin = static_cast<size_t>(from * pcm.sampleRate);
    const size_t end =
        std::min(pcm.samples.size(), begin + static_cast<size_t>(seconds * pcm.sampleRate));
    // Each cycle crosses zero twice, hence the halving below: 352 crossings in 0.4 s are 176
    // cycles, or 440 Hz.
    int crossings = 0;
    for (size_t i = begin + 1; i < end; ++i)
        if ((pcm.samples[i - 1] < 0) != (pcm.samples[i] < 0)) ++crossings;
    return end > begin ? crossings / 2.0 / (static_cast<double>(end - begin) / pcm.sampleRate)
                       : 0.0;
}

} // namespace sound::test
