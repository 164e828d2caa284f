#include "engine/audio/MasterBus.h"

#include <algorithm>
#include <cmath>

namespace engine {

MasterBus::MasterBus(int sampleRate, int channels, Settings settings)
    : _settings(settings), _channels(std::clamp(channels, 1, 8)) {
    const float rate = static_cast<float>(std::max(1, sampleRate));
    const float frames = std::max(1.0f, settings.releaseSeconds * rate);
    _release = 1.0f - std::exp(-1.0f / frames);
    _lookAhead = std::max(1, static_cast<int>(std::lround(settings.lookAheadSeconds * rate)));
    const auto ahead = static_cast<std::size_t>(_lookAhead);
    _delayed.assign(ahead * static_cast<std::size_t>(_channels), 0.0f);
    _heldRing.assign(ahead, 1.0f);
    _heldSum = static_cast<double>(ahead);
    _queue.resize(ahead + 2);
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

// The sample leaving now arrived _lookAhead frames ago. Its gain is the mean of the held gains
// of the _lookAhead frames since, and each of those is at most the lowest gain wanted in the
// window of _lookAhead + 1 frames ending at it, a window that holds the leaving frame: so the
// mean never exceeds what the leaving frame wants, and a peak is met by a ramp, not a step.
float MasterBus::NextGain(float wanted) {
    const std::size_t cap = _queue.size();
    while (_queueSize > 0 && _queue[(_queueFront + _queueSize - 1) % cap].gain >= wanted)
        --_queueSize;
    _queue[(_queueFront + _queueSize) % cap] = {_frame, wanted};
    ++_queueSize;
    while (_queue[_queueFront].frame + static_cast<std::uint64_t>(_lookAhead) < _frame) {
        _queueFront = (_queueFront + 1) % cap;
        --_queueSize;
    }
    const float lowest = _queue[_queueFront].gain;
    _held = std::min(lowest, _held + (1.0f - _held) * _release);

    _heldSum += static_cast<double>(_held) - _heldRing[_ring];
    _heldRing[_ring] = _held;
    if (_ring + 1 == _heldRing.size()) { // once a lap, the sum afresh: no drift
        _heldSum = 0;
        for (const float g : _heldRing)
            _heldSum += g;
    }
    ++_frame;
    return std::min(1.0f, static_cast<float>(_heldSum / static_cast<double>(_heldRing.size())));
}

void MasterBus::Process(std::span<const float> mix, std::span<std::int16_t> out) {
    const std::size_t n = std::min(mix.size(), out.size());
    const auto channels = static_cast<std::size_t>(_channels);
    const float knee = std::min(_settings.threshold, _settings.ceiling);
    for (std::size_t frame = 0; frame < n; frame += channels) {
        const std::size_t count = std::min(channels, n - frame);
        float peak = 0;
        float in[8] = {};
        for (std::size_t c = 0; c < channels && c < 8; ++c) {
            float v = c < count ? mix[frame + c] * _settings.headroom : 0.0f;
            if (!std::isfinite(v)) v = 0; // a broken voice is silenced, not spread
            in[c] = v;
            peak = std::max(peak, std::fabs(v));
        }
        _gain = NextGain(peak > _settings.threshold ? _settings.threshold / peak : 1.0f);
        float* slot = _delayed.data() + _ring * channels;
        for (std::size_t c = 0; c < channels; ++c) {
            const float v = SoftKnee(slot[c] * _gain, knee, _settings.ceiling);
            if (c < count) out[frame + c] = static_cast<std::int16_t>(std::lround(v * 32767.0f));
            slot[c] = c < 8 ? in[c] : 0.0f;
        }
        _ring = (_ring + 1) % _heldRing.size();
    }
}

} // namespace engine
