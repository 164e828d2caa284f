#pragma once
// The last stage of the mix: every voice is summed in float, then this bus turns the sum into
// 16-bit samples that never reach full scale. A fixed headroom gain keeps ordinary moments
// linear; a peak limiter (instant attack, slow release) catches the busy ones; a soft knee
// near the ceiling rounds off what is left instead of squaring it.
#include <cstdint>
#include <span>

namespace engine {

class MasterBus {
public:
    struct Settings {
        float headroom = 0.6f;        ///< gain applied to the sum before limiting
        float threshold = 0.8f;       ///< the limiter holds peaks at this fraction of full scale
        float ceiling = 0.97f;        ///< the soft knee never exceeds this fraction of full scale
        float releaseSeconds = 0.25f; ///< time for the limiter's gain to recover by ~63 %
    };

    explicit MasterBus(int sampleRate, int channels, Settings settings);
    explicit MasterBus(int sampleRate = 44100, int channels = 2)
        : MasterBus(sampleRate, channels, Settings{}) {}

    /// Turns interleaved float samples (1.0 = full scale, any magnitude) into `out` (same
    /// length). The limiter's state carries over from call to call.
    void Process(std::span<const float> mix, std::span<std::int16_t> out);
    /// The limiter's gain now: 1 when it is not working.
    float Gain() const { return _gain; }

private:
    Settings _settings;
    int _channels;
    float _release; // per sample frame, towards 1
    float _gain = 1.0f;
};

} // namespace engine
