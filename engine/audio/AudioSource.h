#pragma once
// A component that plays clips through the engine's Mixer service: one main clip (Play/Stop,
// optionally looping) and any number of one-shots over it. Without a Mixer service it is
// silent and never playing. Disabling or destroying it stops its sounds.
#include "engine/audio/Mixer.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    const ClipPtr& Clip() const { return _clip; }
    /// Takes effect at the next Play; what is playing goes on.
    void SetClip(ClipPtr clip) { _clip = std::move(clip); }
    bool Loop() const { return _loop; }
    /// Takes effect at the next Play.
    void SetLoop(bool loop) { _loop = loop; }
    float Volume() const { return _volume; }
    /// Clamped to [0, 1]; applies at once to what the source plays.
    void SetVolume(float volume);
    /// Play the clip each time the source becomes enabled (on by default). A source added
    /// outside a template is enabled before its clip can be set, so this concerns sources built
    /// by templates and re-enabled ones.
    bool PlayOnStart() const { return _playOnStart; }
    void SetPlayOnStart(bool playOnStart) { _playOnStart = playOnStart; }

    /// Starts the clip from its beginning (restarting it if it plays); one-shots go on.
    void Play();
    /// Stops the clip and the one-shots.
    void Stop();
    /// Whether the clip (not a one-shot) still sounds.
    bool IsPlaying() const;
    /// Plays a clip once over the current sound, at Volume() * volumeScale, placed at `pan`
    /// (-1 left, 0 middle, 1 right).
    void PlayOneShot(const ClipPtr& clip, float volumeScale = 1.0f, float pan = 0.0f);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Mixer* Output() const;
    SourceKey MixerKey() const { return Slot().Packed(); }

    ClipPtr _clip;
    bool _loop = false;
    float _volume = 1.0f;
    bool _playOnStart = true;
};

} // namespace engine
