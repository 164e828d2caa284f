#pragma once
// The mixer on the sound device, through SDL_mixer's audio thread. The voices are mixed here,
// in float, and the sum goes through a MasterBus, so that no pile-up of sounds ever clips (SDL
// mixing would saturate each 16-bit addition). Only one can be open at a time (SDL_mixer has
// one device).
#include "engine/audio/MasterBus.h"
#include "engine/audio/Mixer.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class SdlMixer final : public Mixer {
public:
    /// Opens the audio device (16-bit samples); nullptr, with the reason in *error, when it
    /// cannot.
    static std::unique_ptr<SdlMixer> Open(const MixerConfig& config = {},
                                          std::string* error = nullptr);
    ~SdlMixer() override;
    SdlMixer(const SdlMixer&) = delete;
    SdlMixer& operator=(const SdlMixer&) = delete;

    void Play(SourceKey source, const ClipPtr& clip, float volume, bool loop) override;
    void PlayOneShot(SourceKey source, const ClipPtr& clip, float volume, float volumeScale,
                     float pan = 0.0f) override;
    void Stop(SourceKey source) override;
    bool IsPlaying(SourceKey source) const override;
    void SetVolume(SourceKey source, float volume) override;
    void PauseAll(bool paused) override;
    bool Audible() const override { return true; }

    /// The device's format, which clips are converted to.
    int Frequency() const { return _frequency; }
    int OutputChannels() const { return _outputChannels; }
    /// Voices allocated so far.
    int VoiceCount() const;

private:
    struct Voice;
    SdlMixer(const MixerConfig& config, int frequency, int outputChannels);
    /// A voice to start a sound on: a silent one, a new one, or the oldest one-shot's.
    int FreeVoice();
    /// `buffer`: the clip in the device's format (nothing to play when empty).
    void Start(int index, SourceKey source, std::shared_ptr<const AudioClip::Samples> buffer,
               float volume, float scale, bool loop, bool oneShot, float pan = 0.0f);
    /// The audio thread's work: the voices summed into `out` (16-bit, interleaved).
    void Mix(std::int16_t* out, int samples);
    static void MixCallback(void* self, unsigned char* stream, int bytes);

    MixerConfig _config;
    int _frequency = 0;
    int _outputChannels = 0;
    mutable std::mutex _lock; // the voices, between the main and the audio thread
    std::vector<std::unique_ptr<Voice>> _voices;
    std::vector<float> _sum;
    MasterBus _bus;
    bool _paused = false;
    std::uint64_t _sequence = 0;
    bool _warnedFull = false;
};

} // namespace engine
