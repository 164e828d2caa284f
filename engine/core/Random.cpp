/*
 * Expands a 64-bit seed into two state words and draws each number from them. Integer and float
 * draws share that one sequence, so adding or reordering a call shifts what later callers get.
 */
#include "engine/core/Random.h"

#include "engine/core/Engine.h"

namespace engine {
namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

void RandomSource::Seed(std::uint64_t seed) {
    // SplitMix advances seed in place, so the two words differ and can't both be zero, a state
    // xorshift would never leave.
    _state[0] = SplitMix(seed);
    _state[1] = SplitMix(seed);
}

// xorshift128+: fast, tiny state, good enough for gameplay draws.
std::uint32_t RandomSource::NextU32() {
    std::uint64_t s1 = _state[0];
    const std::uint64_t s0 = _state[1];
    _state[0] = s0;
    s1 ^= s1 << 23;
    _state[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return static_cast<std::uint32_t>((_state[1] + s0) >> 32);
}

int RandomSource::Range(int minInclusive, int maxExclusive) {
    // Returns before drawing, so an empty range doesn't advance the sequence.
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Multiply-shift mapping: unbiased enough for spans far below 2^32.
    const std::uint64_t r = (static_cast<std::uint64_t>(NextU32()) * span) >> 32;
    // Range(1, 7) has span 6: a draw of 0x80000000 gives r = 3 and so 4.
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(r));
}

float RandomSource::Value() {
    // 24 bits fit a float exactly, and the largest draw gives exactly 1.
    return static_cast<float>(NextU32() >> 8) / static_cast<float>(0xFFFFFF);
}

float RandomSource::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

RandomSource& Random::Source() {
    if (Engine* e = Engine::Current()) return e->Rng();
    static RandomSource fallback(1);
    return fallback;
}

} // namespace engine
