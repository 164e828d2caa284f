/*
 * Mixes the playing voices into the device's stream from SDL_mixer's music hook. The game's calls
 * pick a voice and fill or clear it, while the audio thread calls Mix, which advances the voices,
 * adds them up in float and passes the sum to the master bus for conversion to 16 bits. Both sides
 * touch the voices only under _lock, and clips are converted to the device's format before it is
 * taken. A voice is in use exactly as long as it holds a buffer. OpenMixer falls back to the
 * silent mixer when the device cannot be opened.
 */
#include "engine/audio/SdlMixer.h"

#include "engine/audio/NullMixer.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool g_open = false; // SDL_mixer drives a single device

float Gain(float volume) {
    // Written as a negated comparison because every comparison with NaN is false, so NaN ends up
    // as silence.
    if (!(volume > 0)) return 0; // also NaN
    return std::min(volume, 1.0f);
}
} // namespace

/// One sound being played. The buffer is the clip in the device's format; the audio thread
/// reads it under the lock.
struct SdlMixer::Voice {
    // Null means the voice is free. The shared ownership keeps the samples alive while they play,
    // whatever happens to the clip.
    std::shared_ptr<const AudioClip::Samples> buffer;
    std::size_t position = 0; // next sample (not frame) to play
    SourceKey source = 0;
    // Kept apart from scale so that SetVolume can change one without losing the other; Mix
    // multiplies them.
    float volume = 1;
    float scale = 1;
    float left = 1, right = 1; // the pan's gains on a stereo device
    std::uint64_t sequence = 0;
    bool loop = false;
    bool oneShot = false;
    bool Playing() const { return buffer != nullptr; }
};

std::unique_ptr<SdlMixer> SdlMixer::Open(const MixerConfig& config, std::string* error) {
    const auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return std::unique_ptr<SdlMixer>();
    };
    if (g_open) return fail("an SDL mixer is already open");
    // Has to come before the audio subsystem starts, which is when SDL chooses its driver.
    if (config.driver) SDL_SetHint(SDL_HINT_AUDIODRIVER, config.driver);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return fail(std::string("SDL audio: ") + SDL_GetError());
    const int channels = std::clamp(config.channels, 1, 2);
    const int chunk = std::max(256, config.chunkSize);
    bool opened = Mix_OpenAudio(config.frequency, AUDIO_S16SYS, channels, chunk) == 0;
    if (!opened && config.frequency != 22050)
        opened = Mix_OpenAudio(22050, AUDIO_S16SYS, channels, chunk) == 0;
    if (!opened) {
        // The message is copied before the subsystem is shut down, so that the clean-up cannot
        // change it.
        std::string why = std::string("Mix_OpenAudio: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(std::move(why));
    }
    int frequency = 0, outChannels = 0;
    Uint16 format = 0;
    // The device may have settled on another rate or channel count than was asked for. Clips are
    // converted to what is reported here, and Mix writes 16-bit samples, so another format cannot
    // be used.
    if (Mix_QuerySpec(&frequency, &format, &outChannels) == 0 || format != AUDIO_S16SYS ||
        frequency <= 0 || outChannels <= 0) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail("the audio device offers no 16-bit format");
    }
    g_open = true;
    std::unique_ptr<SdlMixer> mixer(new SdlMixer(config, frequency, outChannels));
    // SDL_mixer's own channels stay unused: the hook fills the whole stream.
    Mix_AllocateChannels(0);
    // Comes last because the audio thread may call Mix as soon as the hook is set. The hook keeps
    // a raw pointer, which stays valid until the destructor removes it.
    Mix_HookMusic(&SdlMixer::MixCallback, mixer.get());
    return mixer;
}

SdlMixer::SdlMixer(const MixerConfig& config, int frequency, int outputChannels)
    : _config(config), _frequency(frequency), _outputChannels(outputChannels),
      _bus(frequency, outputChannels) {
    // At least one voice is needed because FreeVoice grows the pool by doubling, and twice zero is
    // still zero.
    _config.initialVoices = std::max(1, _config.initialVoices);
    _config.maxVoices = std::max(_config.initialVoices, _config.maxVoices);
    for (int i = 0; i < _config.initialVoices; ++i)
        _voices.push_back(std::make_unique<Voice>());
}

SdlMixer::~SdlMixer() {
    // Unhooking comes first: the callback uses the voices and the bus, which are destroyed after
    // this body has run.
    Mix_HookMusic(nullptr, nullptr); // waits for the audio thread to leave the callback
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

void SdlMixer::MixCallback(void* self, unsigned char* stream, int bytes) {
    // The stream's length comes in bytes: 4096 bytes are 2048 samples, or 1024 stereo frames.
    static_cast<SdlMixer*>(self)->Mix(reinterpret_cast<std::int16_t*>(stream),
                                      bytes / static_cast<int>(sizeof(std::int16_t)));
}

void SdlMixer::Mix(std::int16_t* out, int samples) {
    if (samples <= 0) return;
    const std::size_t n = static_cast<std::size_t>(samples);
    std::lock_guard<std::mutex> hold(_lock);
    // While paused the sum stays at zero but still goes through the bus, so the stream is always
    // written. The voices are not touched and keep their positions.
    _sum.assign(n, 0.0f);
    if (!_paused) {
        constexpr float kScale = 1.0f / 32768.0f;
        for (auto& v : _voices) {
            if (!v->Playing()) continue;
            const AudioClip::Samples& data = *v->buffer;
            // The gain is limited to 1 after volume and scale are multiplied, and it also brings
            // 16-bit samples into -1 to 1: 16384 at full volume adds 0.5.
            const float gain = Gain(v->volume * v->scale) * kScale;
            // Interleaved stereo: even samples are left, odd ones right (the device's frames
            // start at the stream's start, and a voice's position is always whole frames).
            const bool panned = _outputChannels == 2 && (v->left != 1 || v->right != 1);
            std::size_t i = 0;
            // Copies in stretches that end at the end of the block or of the clip. For a block of
            // 2048 samples and a looping clip of 3000 at position 2000, the first run is 1000
            // samples and the second 1048 from the clip's start. An empty buffer would loop here
            // for ever, which is why Start refuses one.
            while (i < n) {
                if (v->position >= data.size()) {
                    if (!v->loop) break;
                    v->position = 0;
                }
                const std::size_t run = std::min(n - i, data.size() - v->position);
                const std::int16_t* src = data.data() + v->position;
                if (panned) {
                    const float side[2] = {gain * v->left, gain * v->right};
                    for (std::size_t k = 0; k < run; ++k)
                        _sum[i + k] += static_cast<float>(src[k]) * side[(i + k) & 1];
                } else {
                    for (std::size_t k = 0; k < run; ++k)
                        _sum[i + k] += static_cast<float>(src[k]) * gain;
                }
                i += run;
                v->position += run;
            }
            // Frees the voice in the same block in which its last sample was mixed, so IsPlaying
            // and FreeVoice see it as silent without waiting for another callback.
            if (v->position >= data.size() && !v->loop) v->buffer.reset();
        }
    }
    _bus.Process(_sum, std::span<std::int16_t>(out, n));
}

int SdlMixer::VoiceCount() const {
    std::lock_guard<std::mutex> hold(_lock);
    return static_cast<int>(_voices.size());
}

// The caller must hold _lock; taking it here as well would deadlock, as the mutex is not
// recursive. Returns -1 when the pool is at its limit and each voice is playing a main clip.
int SdlMixer::FreeVoice() {
    int oldestOneShot = -1;
    for (int i = 0; i < static_cast<int>(_voices.size()); ++i) {
        const Voice& v = *_voices[static_cast<std::size_t>(i)];
        if (!v.Playing()) return i;
        if (v.oneShot && (oldestOneShot < 0 ||
                          v.sequence < _voices[static_cast<std::size_t>(oldestOneShot)]->sequence))
            oldestOneShot = i;
    }
    // Growing is preferred to cutting a one-shot short. The pool doubles up to the limit: 16
    // voices become 32, while 100 with a limit of 150 become 150.
    if (static_cast<int>(_voices.size()) < _config.maxVoices) {
        const int first = static_cast<int>(_voices.size());
        const int count = std::min(_config.maxVoices, first * 2);
        for (int i = first; i < count; ++i)
            _voices.push_back(std::make_unique<Voice>());
        return first;
    }
    if (oldestOneShot < 0 && !_warnedFull) {
        _warnedFull = true;
        Log::Warning("SdlMixer: all " + std::to_string(_voices.size()) +
                     " voices hold looping main clips; further sounds are dropped");
    }
    return oldestOneShot;
}

// The caller must hold _lock, since the audio thread reads these fields.
void SdlMixer::Start(int index, SourceKey source, std::shared_ptr<const AudioClip::Samples> buffer,
                     float volume, float scale, bool loop, bool oneShot, float pan) {
    Voice& v = *_voices[static_cast<std::size_t>(index)];
    // Cleared before the check below, so starting an empty clip still ends the sound this voice
    // had.
    v.buffer.reset();
    if (!buffer || buffer->empty()) return;
    v.buffer = std::move(buffer);
    v.position = 0;
    v.source = source;
    v.volume = volume;
    v.scale = scale;
    v.loop = loop;
    v.oneShot = oneShot;
    pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    // Only the side away from the sound is lowered: a pan of 0.5 gives left 0.5 and right 1, and
    // the middle leaves both at 1.
    v.left = std::min(1.0f, 1.0f - pan);
    v.right = std::min(1.0f, 1.0f + pan);
    v.sequence = ++_sequence;
}

void SdlMixer::Play(SourceKey source, const ClipPtr& clip, float volume, bool loop) {
    if (!clip) return;
    // Converting may take a while on the first play: done before the audio thread is held. The
    // voice holds the buffer; a track's is let go when another replaces it.
    auto buffer = clip->Empty() ? nullptr : clip->ConvertedTo(_frequency, _outputChannels);
    std::lock_guard<std::mutex> hold(_lock);
    int index = -1;
    for (int i = 0; i < static_cast<int>(_voices.size()) && index < 0; ++i) {
        const Voice& v = *_voices[static_cast<std::size_t>(i)];
        // Reusing the source's own voice is what replaces its main clip and keeps it to one at a
        // time. A clip that has ended no longer matches, and its voice is found by FreeVoice as a
        // silent one.
        if (v.Playing() && !v.oneShot && v.source == source) index = i;
    }
    if (index < 0) index = FreeVoice();
    if (index >= 0) Start(index, source, std::move(buffer), volume, 1.0f, loop, false);
}

void SdlMixer::PlayOneShot(SourceKey source, const ClipPtr& clip, float volume, float volumeScale,
                           float pan) {
    if (!clip) return;
    auto buffer = clip->Empty() ? nullptr : clip->ConvertedTo(_frequency, _outputChannels);
    std::lock_guard<std::mutex> hold(_lock);
    // The source's other voices are not looked at, so one-shots pile up over its main clip. At the
    // limit, the one-shot cut short may belong to another source.
    const int index = FreeVoice();
    if (index >= 0) Start(index, source, std::move(buffer), volume, volumeScale, false, true, pan);
}

void SdlMixer::Stop(SourceKey source) {
    std::lock_guard<std::mutex> hold(_lock);
    // Dropping the buffer is enough to stop a voice: Mix skips it and FreeVoice may hand it out
    // again.
    for (auto& v : _voices)
        if (v->Playing() && v->source == source) v->buffer.reset();
}

bool SdlMixer::IsPlaying(SourceKey source) const {
    std::lock_guard<std::mutex> hold(_lock);
    for (const auto& v : _voices)
        if (v->Playing() && !v->oneShot && v->source == source) return true;
    return false;
}

// Reaches only sounds already playing, from the next block on; a later Play or PlayOneShot brings
// its own volume.
void SdlMixer::SetVolume(SourceKey source, float volume) {
    std::lock_guard<std::mutex> hold(_lock);
    for (auto& v : _voices)
        if (v->Playing() && v->source == source) v->volume = volume;
}

// Voices keep their buffers while paused, so IsPlaying stays true and sounds resume where they
// stopped.
void SdlMixer::PauseAll(bool paused) {
    std::lock_guard<std::mutex> hold(_lock);
    _paused = paused;
}

// Callers get a usable mixer either way and can tell the two apart through Audible.
std::unique_ptr<Mixer> OpenMixer(const MixerConfig& config) {
    std::string error;
    if (auto mixer = SdlMixer::Open(config, &error)) {
        Log::Info("Audio: " + std::to_string(mixer->Frequency()) + " Hz, " +
                  std::to_string(mixer->OutputChannels()) + " channels");
        return mixer;
    }
    Log::Warning("Audio: no sound device (" + error + "); the game runs silently");
    return std::make_unique<NullMixer>();
}

} // namespace engine
