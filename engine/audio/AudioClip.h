#pragma once
// A sound held in memory: 16-bit PCM, mono or stereo, at any sample rate, shared by whoever
// plays it. A clip may also be deferred: its length is known at once and its samples are made on
// their first use, so that a run nobody listens to never pays for them.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
using ClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    using Samples = std::vector<std::int16_t>;
    using Render = std::function<Samples()>;

    /// A clip of interleaved samples (`channels` 1 or 2, `sampleRate` > 0). Bad input is logged
    /// and gives an empty clip: length 0, it plays nothing.
    static ClipPtr FromPcm(std::string name, Samples samples, int sampleRate, int channels = 1);
    /// A clip of `frames` frames whose interleaved samples `render` makes, once, when they are
    /// first read (Data, ConvertedTo). What it makes is cut or padded with silence to `frames`,
    /// logged: the length others timed on stays true. Bad format arguments as FromPcm.
    static ClipPtr Deferred(std::string name, std::size_t frames, int sampleRate, int channels,
                            Render render);

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return _name; }
    /// Seconds of sound.
    float Length() const;
    int Frequency() const { return _rate; }
    int Channels() const { return _channels; }
    /// Sample frames (one sample per channel each).
    std::size_t Frames() const { return _frames; }
    bool Empty() const { return _frames == 0; }
    /// The samples (a deferred clip makes them now if it has not yet).
    std::span<const std::int16_t> Data() const;
    /// False for a deferred clip whose samples have not been made yet.
    bool Rendered() const;

    /// The samples resampled (linearly) to `rate` and mapped to `channels`, interleaved; made on
    /// the first request and kept while the same format is asked for. A mixer keeps the buffer
    /// it plays alive itself: one larger than kKeptConversionBytes (a track of music) is kept
    /// only while someone holds it, so that tracks played once do not stay converted. Main
    /// thread only.
    std::shared_ptr<const Samples> ConvertedTo(int rate, int channels) const;
    static constexpr std::size_t kKeptConversionBytes = std::size_t{1} << 20;

    /// The conversion on its own (mono is copied to every channel, stereo keeps left and right
    /// and is averaged for mono).
    static Samples Convert(std::span<const std::int16_t> interleaved, int fromRate,
                           int fromChannels, int toRate, int toChannels);

private:
    AudioClip(std::string name, Samples samples, int rate, int channels);
    void RenderNow() const;

    std::string _name;
    mutable Samples _samples;
    std::size_t _frames = 0;
    int _rate = 0;
    int _channels = 0;
    mutable Render _render; // empty once the samples are made
    mutable std::once_flag _rendered;
    mutable std::shared_ptr<const Samples> _converted;   // a small conversion
    mutable std::weak_ptr<const Samples> _convertedHeld; // a large one, while it is played
    mutable int _convertedRate = 0;
    mutable int _convertedChannels = 0;
};

} // namespace engine
