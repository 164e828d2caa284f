#pragma once
// The background music: two track lists (menus, level play), each rotated through one track per
// call, on a main and a background channel; the volume persists in the preference store.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/audio/MusicType.h"

#include <string>
#include <vector>

namespace engine {
class AudioSource;
}

class MusicBase : public engine::Component {
public:
    /// The live player; a second one destroys its own object when created.
    static engine::Ref<MusicBase> Instance;

    std::vector<engine::ClipPtr> MusicMap;    // tracks for MusicType::Map
    std::vector<engine::ClipPtr> MusicMatch3; // tracks for MusicType::Match3

    /// Plays the next track of the type's list, looping, on channel 1 (main) or any other value
    /// (background); a track that already plays there goes on uninterrupted.
    /// @throws std::out_of_range naming "newType" for a value outside MusicType; nothing changes.
    void PlayMusic(MusicType newType, int chanel);
    /// Stops channel 1, channel 2, or (any other value, or a missing channel) both.
    void StopMusic(int chanel);
    /// Sets both channels' volume and stores it.
    void SetVolume(float newVolume);
    float MusicVolume() const { return _musicVolume; }

    engine::AudioSource* MainChannel() const;
    engine::AudioSource* BackgroundChannel() const;
    /// The scene may provide the background channel; start-up then keeps it.
    void SetBackgroundChannel(engine::AudioSource* source);

    /// Start-up must run before the menu controller's first frame plays the menu music.
    int ExecutionOrder() const override { return -100; }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    int MusicMapNumber() const { return _musicMapNumber; }
    /// Stores the value if it indexes MusicMap, else 0.
    void MusicMapNumber(int value);
    int MusicMatch3Number() const { return _musicMatch3Number; }
    void MusicMatch3Number(int value);
    /// Stores and saves a changed volume.
    void MusicVolume(float value);

    int _musicMapNumber = 0;
    int _musicMatch3Number = 0;
    std::string _keyMusicVolume = "MusicVolume";
    float _musicVolume = 0.0f;
    engine::Ref<engine::AudioSource> _musicAudioSourceMain;
    engine::Ref<engine::AudioSource> _musicAudioSourceBackGround;
};
