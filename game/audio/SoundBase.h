#pragma once
// Every sound effect of the game, through one audio source, from the clip slots of SoundClips.
// A limiter drops frequent sounds (item selected, destroyed, landing) while too many sounds were
// started in the last few tenths of a second; the volume persists in the preference store.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/audio/SoundClips.h"

#include <string>

namespace engine {
class AudioSource;
}

class SoundBase : public engine::Component, public SoundClips {
public:
    /// The live player; a second one destroys its own object when created.
    static engine::Ref<SoundBase> Instance;

    /// Plays a clip once over whatever plays. A limited sound is dropped while the count of
    /// recent sounds is at the limit; every sound played raises the count. `pan` places it in
    /// the stereo field (-1 left, 0 middle, 1 right): an item's sound comes from its column.
    void PlayOneShot(const engine::ClipPtr& newAudioClip, bool useLimit, float pan = 0.0f);
    /// Plays a clip slot of the live player once; nothing when there is no player.
    static void Play(engine::ClipPtr SoundClips::*slot, bool useLimit, float pan = 0.0f);
    /// Plays a random entry of a list slot of the live player. The random draw is made only when
    /// there is a player and the list has an entry.
    static void PlayAny(std::vector<engine::ClipPtr> SoundClips::*slot, bool useLimit,
                        float pan = 0.0f);
    /// Sets the effects channel's volume and stores it.
    void SetVolume(float newVolume);
    float SoundVolume() const { return _soundVolume; }

    /// Start-up must run before the menu controller's first frame.
    int ExecutionOrder() const override { return -100; }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    /// For the player's whole life: the count falls by one every _timeToCalc seconds.
    engine::Routine ReduceSounds();
    /// Stores and saves a changed volume.
    void SoundVolume(float value);

    engine::Ref<engine::AudioSource> _soundsAudioSource;
    int _maxSounds = 4;
    int _numOfSounds = 0;
    float _timeToCalc = 0.1f;
    std::string _keySoundVolume = "SoundVolume";
    float _soundVolume = 0.0f;
};
