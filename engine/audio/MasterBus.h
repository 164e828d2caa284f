#pragma once
// The last stage of the mix: every voice is summed in float, then this bus turns the sum into
// 16-bit samples that never reach full scale. A fixed headroom gain keeps ordinary moments
// linear; a look-ahead peak limiter brings the busy ones down to its threshold before they
// arrive, its gain ramping over the look-ahead so that no wave is squared off; a soft knee
// above the threshold is only the last safety before the ceiling.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class MasterBus {
public:
    struct Settings {
        float headroom = 0.6f;        ///< gain applied to the sum before limiting
        float threshold = 0.8f;       ///< the limiter holds peaks at this fraction of full scale
        float ceiling = 0.97f;        ///< the soft knee never exceeds this fraction of full scale
        float releaseSeconds = 0.25f; ///< time for the limiter's gain to recover by ~63 %
        float lookAheadSeconds = 0.005f; ///< how early the limiter sees a peak coming
    };

    explicit MasterBus(int sampleRate, int channels, Settings settings);
    explicit MasterBus(int sampleRate = 44100, int channels = 2)
        : MasterBus(sampleRate, channels, Settings{}) {}

    /// Turns interleaved float samples (1.0 = full scale, any magnitude) into `out` (same
    /// length), LatencyFrames() late: the first output begins with that many silent frames.
    /// The limiter's state and the samples still in the look-ahead carry over between calls.
    /// Allocates nothing.
    void Process(std::span<const float> mix, std::span<std::int16_t> out);
    /// The gain on the samples leaving now: 1 when the limiter is not working.
    float Gain() const { return _gain; }
    /// Sample frames from a sample going in to its coming out.
    int LatencyFrames() const { return _lookAhead; }

private:
    /// The gain for the frame leaving as a frame needing `wanted` arrives.
    float NextGain(float wanted);

    struct Wanted {
        std::uint64_t frame;
        float gain;
    };

    Settings _settings;
    int _channels;
    int _lookAhead; // frames
    float _release; // per sample frame, towards 1
    float _gain = 1.0f;
    float _held = 1.0f;           // the window's lowest wanted gain, with a slow release
    std::vector<float> _delayed;  // the look-ahead's samples, a ring of _lookAhead frames
    std::vector<float> _heldRing; // the last _lookAhead held gains, averaged into _gain
    double _heldSum = 0;
    std::size_t _ring = 0; // position in both rings
    // Rising wanted gains of the window (a ring used as a queue): its front is the minimum.
    std::vector<Wanted> _queue;
    std::size_t _queueFront = 0, _queueSize = 0;
    std::uint64_t _frame = 0;
};

} // namespace engine
