#include "engine/audio/MasterBus.h"

#include <algorithm>
#include <cmath>

namespace engine {

MasterBus::MasterBus(int sampleRate, int channels, Settings settings)
    : _settings(settings), _channels(std::max(1, channels)) {
    const float frames = std::max(1.0f, settings.releaseSeconds * static_cast<float>(sampleRate));
    _release = 1.0f - std::exp(-1.0f / frames);
}

namespace {
// Linear up to the knee, then an exponential approach to the ceiling: continuous in value and
// slope, and strictly below the ceiling for any input.
float SoftKnee(float x, float knee, float ceiling) {
    const float a = std::fabs(x);
    if (a <= knee) return x;
    const float room = ceiling - knee;
    const float y = knee + room * (1.0f - std::exp(-(a - knee) / room));
    return std::copysign(y, x);
}
} // namespace

void MasterBus::Process(std::span<const float> mix, std::span<std::int16_t> out) {
    const std::size_t n = std::min(mix.size(), out.size());
    const float knee = std::min(_settings.threshold, _settings.ceiling) * 0.95f;
    for (std::size_t frame = 0; frame < n; frame += static_cast<std::size_t>(_channels)) {
        const std::size_t end = std::min(n, frame + static_cast<std::size_t>(_channels));
        float peak = 0;
        for (std::size_t i = frame; i < end; ++i)
            peak = std::max(peak, std::fabs(mix[i] * _settings.headroom));
        if (!std::isfinite(peak)) peak = 0; // a broken voice is silenced, not spread
        // Instant attack: this frame's peak lands on the threshold; then a slow way back to 1.
        const float wanted = peak > _settings.threshold ? _settings.threshold / peak : 1.0f;
        _gain = wanted < _gain ? wanted : _gain + (1.0f - _gain) * _release;
        _gain = std::min(_gain, wanted);
        for (std::size_t i = frame; i < end; ++i) {
            float v = mix[i] * _settings.headroom * _gain;
            if (!std::isfinite(v)) v = 0;
            v = SoftKnee(v, knee, _settings.ceiling);
            out[i] = static_cast<std::int16_t>(std::lround(v * 32767.0f));
        }
    }
}

} // namespace engine
