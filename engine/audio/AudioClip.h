#pragma once
// A sound held in memory: 16-bit PCM, mono or stereo, at any sample rate, shared by whoever
// plays it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
using ClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    using Samples = std::vector<std::int16_t>;

    /// A clip of interleaved samples (`channels` 1 or 2, `sampleRate` > 0). Bad input is logged
    /// and gives an empty clip: length 0, it plays nothing.
    static ClipPtr FromPcm(std::string name, Samples samples, int sampleRate, int channels = 1);

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return _name; }
    /// Seconds of sound.
    float Length() const;
    int Frequency() const { return _rate; }
    int Channels() const { return _channels; }
    /// Sample frames (one sample per channel each).
    std::size_t Frames() const { return _channels > 0 ? _samples.size() / _channels : 0; }
    bool Empty() const { return _samples.empty(); }
    std::span<const std::int16_t> Data() const { return _samples; }

    /// The samples resampled (linearly) to `rate` and mapped to `channels`, interleaved; made on
    /// the first request and kept while the same format is asked for. A mixer keeps the buffer
    /// it plays alive itself. Main thread only.
    std::shared_ptr<const Samples> ConvertedTo(int rate, int channels) const;

    /// The conversion on its own (mono is copied to every channel, stereo keeps left and right
    /// and is averaged for mono).
    static Samples Convert(std::span<const std::int16_t> interleaved, int fromRate,
                           int fromChannels, int toRate, int toChannels);

private:
    AudioClip(std::string name, Samples samples, int rate, int channels);

    std::string _name;
    Samples _samples;
    int _rate = 0;
    int _channels = 0;
    mutable std::shared_ptr<const Samples> _converted;
    mutable int _convertedRate = 0;
    mutable int _convertedChannels = 0;
};

} // namespace engine
