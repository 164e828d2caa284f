#pragma once
// The on/off switch of the music in the settings window: on means full volume, off silence.
#include "game/audio/VolumeToggle.h"

class ToggleMusic : public VolumeToggle {
public:
    ToggleMusic();
    /// The player flipped the toggle: full volume when on, silence when off.
    void SwitchMusic(bool newValue) { Switch(newValue); }

protected:
    std::optional<float> PlayerVolume() const override;
    bool SetPlayerVolume(float volume) override;
};
