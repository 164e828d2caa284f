#pragma once
// Where audio sources send their sounds: the sound device, or a silent recorder when headless.
// Published as the engine service Mixer (engine.SetService<Mixer>(&mixer)); it must outlive the
// scene, whose sources stop their sounds as they are destroyed: destroy the engine first.
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <memory>

namespace engine {

/// Names the audio source a sound belongs to (its component slot, packed).
using SourceKey = std::uint64_t;

class Mixer {
public:
    virtual ~Mixer() = default;

    /// Starts the source's main clip from its beginning, replacing the main clip it had; its
    /// one-shots go on. `volume` is in [0, 1].
    virtual void Play(SourceKey source, const ClipPtr& clip, float volume, bool loop) = 0;
    /// Plays a clip once over whatever the source plays, at volume * volumeScale, placed at
    /// `pan` in the stereo field (-1 left, 0 middle, 1 right; the side away from it is softened).
    virtual void PlayOneShot(SourceKey source, const ClipPtr& clip, float volume, float volumeScale,
                             float pan = 0.0f) = 0;
    /// Stops every sound of the source: its main clip and its one-shots.
    virtual void Stop(SourceKey source) = 0;
    /// Whether the source's main clip still sounds (one-shots do not count).
    virtual bool IsPlaying(SourceKey source) const = 0;
    /// Sets the volume of every sound of the source (one-shots keep their scale).
    virtual void SetVolume(SourceKey source, float volume) = 0;
    /// Pauses or resumes every sound (the app going to the background and back).
    virtual void PauseAll(bool paused) = 0;
    /// False for the silent mixer.
    virtual bool Audible() const = 0;
};

struct MixerConfig {
    int frequency = 44100; ///< tried first; 22050 if the device refuses it
    int channels = 2;
    int chunkSize = 1024; ///< samples per device buffer: latency against drop-outs
    int initialVoices = 16;
    int maxVoices = 256;          ///< beyond this the oldest one-shot is cut short
    const char* driver = nullptr; ///< an SDL audio driver by name ("dummy"); nullptr: default
};

/// The SDL_mixer mixer if the audio device opens, else (logged) the null mixer on the current
/// engine's clock, so that a machine without sound runs silently.
std::unique_ptr<Mixer> OpenMixer(const MixerConfig& config = {});

} // namespace engine
