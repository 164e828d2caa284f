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

int MixVolume(float volume) {
    if (!(volume > 0)) return 0; // also NaN
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}
} // namespace

/// One mixer channel. Its chunk points into `buffer`; both are only changed while the channel
/// is halted, and SDL_mixer halts under its audio lock, so the device never reads a stale one.
struct SdlMixer::Voice {
    Mix_Chunk chunk{};
    std::shared_ptr<const AudioClip::Samples> buffer;
    SourceKey source = 0;
    float scale = 1;
    std::uint64_t sequence = 0;
    bool oneShot = false;
    bool used = false; // started by us; it may have finished since
};

std::unique_ptr<SdlMixer> SdlMixer::Open(const MixerConfig& config, std::string* error) {
    const auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return std::unique_ptr<SdlMixer>();
    };
    if (g_open) return fail("an SDL mixer is already open");
    if (config.driver) SDL_SetHint(SDL_HINT_AUDIODRIVER, config.driver);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return fail(std::string("SDL audio: ") + SDL_GetError());
    const int channels = std::clamp(config.channels, 1, 2);
    const int chunk = std::max(256, config.chunkSize);
    bool opened = Mix_OpenAudio(config.frequency, AUDIO_S16SYS, channels, chunk) == 0;
    if (!opened && config.frequency != 22050)
        opened = Mix_OpenAudio(22050, AUDIO_S16SYS, channels, chunk) == 0;
    if (!opened) {
        std::string why = std::string("Mix_OpenAudio: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(std::move(why));
    }
    int frequency = 0, outChannels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &outChannels) == 0 || format != AUDIO_S16SYS ||
        frequency <= 0 || outChannels <= 0) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail("the audio device offers no 16-bit format");
    }
    g_open = true;
    return std::unique_ptr<SdlMixer>(new SdlMixer(config, frequency, outChannels));
}

SdlMixer::SdlMixer(const MixerConfig& config, int frequency, int outputChannels)
    : _config(config), _frequency(frequency), _outputChannels(outputChannels) {
    _config.initialVoices = std::max(1, _config.initialVoices);
    _config.maxVoices = std::max(_config.initialVoices, _config.maxVoices);
    Mix_AllocateChannels(_config.initialVoices);
    for (int i = 0; i < _config.initialVoices; ++i)
        _voices.push_back(std::make_unique<Voice>());
}

SdlMixer::~SdlMixer() {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

void SdlMixer::Halt(int index) {
    Voice& v = *_voices[static_cast<std::size_t>(index)];
    if (!v.used) return;
    Mix_HaltChannel(index);
    v.used = false;
    v.buffer.reset();
}

int SdlMixer::FreeVoice() {
    int oldestOneShot = -1;
    for (int i = 0; i < VoiceCount(); ++i) {
        const Voice& v = *_voices[static_cast<std::size_t>(i)];
        if (!v.used || !Mix_Playing(i)) return i;
        if (v.oneShot && (oldestOneShot < 0 ||
                          v.sequence < _voices[static_cast<std::size_t>(oldestOneShot)]->sequence))
            oldestOneShot = i;
    }
    if (VoiceCount() < _config.maxVoices) {
        const int first = VoiceCount();
        const int count = std::min(_config.maxVoices, first * 2);
        if (Mix_AllocateChannels(count) == count) {
            for (int i = first; i < count; ++i)
                _voices.push_back(std::make_unique<Voice>());
            return first;
        }
    }
    if (oldestOneShot < 0 && !_warnedFull) {
        _warnedFull = true;
        Log::Warning("SdlMixer: all " + std::to_string(VoiceCount()) +
                     " channels hold looping main clips; further sounds are dropped");
    }
    return oldestOneShot;
}

void SdlMixer::Start(int index, SourceKey source, const ClipPtr& clip, float volume, float scale,
                     bool loop, bool oneShot) {
    Halt(index);
    Voice& v = *_voices[static_cast<std::size_t>(index)];
    v.buffer = clip->ConvertedTo(_frequency, _outputChannels);
    if (v.buffer->empty()) {
        v.buffer.reset();
        return;
    }
    v.chunk.allocated = 0;
    v.chunk.abuf = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(v.buffer->data()));
    v.chunk.alen = static_cast<Uint32>(v.buffer->size() * sizeof(std::int16_t));
    v.chunk.volume = MIX_MAX_VOLUME;
    v.source = source;
    v.scale = scale;
    v.oneShot = oneShot;
    v.sequence = ++_sequence;
    v.used = true;
    Mix_Volume(index, MixVolume(volume * scale));
    if (Mix_PlayChannel(index, &v.chunk, loop ? -1 : 0) < 0) {
        if (!_warnedPlay) {
            _warnedPlay = true;
            Log::Warning("SdlMixer: \"" + clip->Name() + "\" did not start: " + Mix_GetError());
        }
        v.used = false;
        v.buffer.reset();
    }
}

void SdlMixer::Play(SourceKey source, const ClipPtr& clip, float volume, bool loop) {
    if (!clip) return;
    int index = -1;
    for (int i = 0; i < VoiceCount() && index < 0; ++i) {
        const Voice& v = *_voices[static_cast<std::size_t>(i)];
        if (v.used && !v.oneShot && v.source == source) index = i;
    }
    if (index < 0) index = FreeVoice();
    if (index >= 0) Start(index, source, clip, volume, 1.0f, loop, false);
}

void SdlMixer::PlayOneShot(SourceKey source, const ClipPtr& clip, float volume, float volumeScale) {
    if (!clip) return;
    const int index = FreeVoice();
    if (index >= 0) Start(index, source, clip, volume, volumeScale, false, true);
}

void SdlMixer::Stop(SourceKey source) {
    for (int i = 0; i < VoiceCount(); ++i)
        if (_voices[static_cast<std::size_t>(i)]->source == source) Halt(i);
}

bool SdlMixer::IsPlaying(SourceKey source) const {
    for (int i = 0; i < VoiceCount(); ++i) {
        const Voice& v = *_voices[static_cast<std::size_t>(i)];
        if (v.used && !v.oneShot && v.source == source && Mix_Playing(i)) return true;
    }
    return false;
}

void SdlMixer::SetVolume(SourceKey source, float volume) {
    for (int i = 0; i < VoiceCount(); ++i) {
        const Voice& v = *_voices[static_cast<std::size_t>(i)];
        if (v.used && v.source == source) Mix_Volume(i, MixVolume(volume * v.scale));
    }
}

void SdlMixer::PauseAll(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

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
