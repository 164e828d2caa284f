/*
 * Builds clips from ready samples or from a function that makes them later, and converts their
 * samples to the format a player asks for. Both factories check the format first and turn bad
 * input into a logged, empty clip, so the constructor can divide by the channel count. Data() is
 * the gate to the samples: it runs a pending render, and ConvertedTo() reads through it. Length()
 * and Frames() use the stored frame count and never cause a render.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

namespace {

// An empty result means the format is usable; a bad rate hides a bad channel count, as one problem
// is reported.
std::string FormatProblem(int sampleRate, int channels) {
    if (sampleRate <= 0) return "sample rate " + std::to_string(sampleRate);
    if (channels != 1 && channels != 2) return std::to_string(channels) + " channels";
    return {};
}

void LogSilent(const std::string& name, const std::string& problem) {
    Log::Error("AudioClip \"" + name + "\": " + problem + "; the clip is left silent");
}

} // namespace

AudioClip::AudioClip(std::string name, Samples samples, int rate, int channels)
    : _name(std::move(name)), _samples(std::move(samples)),
      _frames(_samples.size() / static_cast<std::size_t>(channels)), _rate(rate),
      _channels(channels) {}

ClipPtr AudioClip::FromPcm(std::string name, Samples samples, int sampleRate, int channels) {
    std::string problem = FormatProblem(sampleRate, channels);
    // The empty check must come first: with 0 channels the remainder would divide by zero.
    if (problem.empty() && samples.size() % static_cast<std::size_t>(channels) != 0)
        problem = std::to_string(samples.size()) + " samples do not split into " +
                  std::to_string(channels) + " channels";
    if (!problem.empty()) {
        LogSilent(name, problem);
        samples.clear();
        sampleRate = sampleRate > 0 ? sampleRate : 44100;
        // One channel keeps the constructor's division valid and gives 0 frames.
        channels = 1;
    }
    return ClipPtr(new AudioClip(std::move(name), std::move(samples), sampleRate, channels));
}

ClipPtr AudioClip::Deferred(std::string name, std::size_t frames, int sampleRate, int channels,
                            Render render) {
    const std::string problem =
        render ? FormatProblem(sampleRate, channels) : std::string("nothing to render it");
    if (!problem.empty()) {
        LogSilent(name, problem);
        // The replaced format passes FromPcm's checks, so the problem is logged once.
        return FromPcm(std::move(name), {}, sampleRate > 0 ? sampleRate : 44100, 1);
    }
    auto* clip = new AudioClip(std::move(name), {}, sampleRate, channels);
    // The constructor counted 0 frames from the empty samples, so the promised length is set here.
    clip->_frames = frames;
    clip->_render = std::move(render);
    return ClipPtr(clip);
}

void AudioClip::RenderNow() const {
    // Threads that arrive during the render wait for it. If the render throws, the flag stays
    // unset and the next read tries again.
    std::call_once(_rendered, [this] {
        if (!_render) return;
        _samples = _render();
        // Frees what the function captured and makes Rendered() true.
        _render = nullptr;
        // 1000 stereo frames need 2000 samples; a render of 1990 gets 10 zeros appended.
        const std::size_t want = _frames * static_cast<std::size_t>(_channels);
        if (_samples.size() != want) {
            Log::Error("AudioClip \"" + _name + "\": made " + std::to_string(_samples.size()) +
                       " samples for " + std::to_string(want) + "; cut or padded to its length");
            _samples.resize(want, 0);
        }
    });
}

std::span<const std::int16_t> AudioClip::Data() const {
    RenderNow();
    return _samples;
}

bool AudioClip::Rendered() const {
    return !_render;
}

float AudioClip::Length() const {
    return _rate > 0 ? static_cast<float>(static_cast<double>(Frames()) / _rate) : 0.0f;
}

std::shared_ptr<const AudioClip::Samples> AudioClip::ConvertedTo(int rate, int channels) const {
    // One format is remembered at a time; asking for another replaces it, while earlier buffers
    // live on with their holders.
    if (_convertedRate == rate && _convertedChannels == channels) {
        if (_converted) return _converted;
        if (auto held = _convertedHeld.lock()) return held;
    }
    auto made = std::make_shared<const Samples>(Convert(Data(), _rate, _channels, rate, channels));
    _convertedRate = rate;
    _convertedChannels = channels;
    // The limit is 524288 samples, about 5.9 s of stereo at 44100 Hz; a buffer of exactly that
    // size is still kept.
    if (made->size() * sizeof(std::int16_t) > kKeptConversionBytes) {
        _converted.reset();
        _convertedHeld = made;
    } else {
        _converted = made;
        _convertedHeld.reset();
    }
    return made;
}

AudioClip::Samples AudioClip::Convert(std::span<const std::int16_t> in, int fromRate,
                                      int fromChannels, int toRate, int toChannels) {
    if (fromRate <= 0 || toRate <= 0 || fromChannels < 1 || toChannels < 1) return {};
    const std::size_t inFrames = in.size() / static_cast<std::size_t>(fromChannels);
    if (inFrames == 0) return {};
    const auto inRate = static_cast<std::uint64_t>(fromRate);
    const auto outRate = static_cast<std::uint64_t>(toRate);
    // Frames out: the same duration, rounded to the nearest frame.
    const std::size_t frames = std::max<std::size_t>(
        1, static_cast<std::size_t>((inFrames * outRate + inRate / 2) / inRate));

    // Channel c of an input frame: mono feeds every channel, stereo keeps left and right (its
    // average for a mono output), further output channels stay silent.
    const auto sampleAt = [&](std::size_t frame, int c) -> std::int64_t {
        const std::size_t base = frame * static_cast<std::size_t>(fromChannels);
        if (fromChannels == 1) return in[base];
        // Summed in 64 bits, as two 16-bit samples can overflow 16 bits.
        if (toChannels == 1) return (std::int64_t(in[base]) + in[base + 1]) / 2;
        return c < fromChannels ? in[base + static_cast<std::size_t>(c)] : 0;
    };

    Samples out(frames * static_cast<std::size_t>(toChannels));
    auto* o = out.data();
    for (std::size_t f = 0; f < frames; ++f) {
        // The source position f * inRate / outRate, as a whole frame and a fraction of outRate.
        const std::uint64_t pos = f * inRate;
        // Rounding up the length can put the last frames past the input, so both indices stop at
        // its last frame. 3 frames from 22050 to 44100 Hz become 6; frame 5 falls at 2.5 and
        // repeats frame 2.
        const std::size_t i0 = std::min(static_cast<std::size_t>(pos / outRate), inFrames - 1);
        const std::size_t i1 = std::min(i0 + 1, inFrames - 1);
        const auto frac = static_cast<std::int64_t>(pos % outRate);
        for (int c = 0; c < toChannels; ++c) {
            // The result lies between a and b, so it fits 16 bits: 100 and 200 with half a frame
            // of fraction give 150.
            const std::int64_t a = sampleAt(i0, c), b = sampleAt(i1, c);
            *o++ =
                static_cast<std::int16_t>(a + (b - a) * frac / static_cast<std::int64_t>(outRate));
        }
    }
    return out;
}

} // namespace engine
