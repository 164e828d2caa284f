#pragma once
// Seeded random numbers. The same seed gives the same sequence on every compiler and library:
// the generator and the range mapping are our own, not <random>'s distributions.
#include <cstdint>

namespace engine {

class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint32_t NextU32();
    /// Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is
    /// empty.
    int Range(int minInclusive, int maxExclusive);
    /// Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    /// Uniform float in [0, 1].
    float Value();

private:
    std::uint64_t _state[2] = {};
};

/// The random source of the current engine (a process-wide one when no engine runs).
class Random {
public:
    static int Range(int minInclusive, int maxExclusive) {
        return Source().Range(minInclusive, maxExclusive);
    }
    static float Range(float minInclusive, float maxInclusive) {
        return Source().Range(minInclusive, maxInclusive);
    }
    static float Value() { return Source().Value(); }
    static RandomSource& Source();
};

} // namespace engine
