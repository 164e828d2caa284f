#pragma once
// A finished clip: mono 16-bit samples, what the audio engine plays.
#include <cstdint>
#include <vector>

namespace sound {

struct Pcm {
    int sampleRate = 0;
    std::vector<std::int16_t> samples;

    double Seconds() const {
        return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
    }
    bool operator==(const Pcm&) const = default;
};

} // namespace sound
