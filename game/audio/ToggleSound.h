#pragma once
// The on/off switch of the sound effects in the settings window: on means full volume, off silence.
#include "game/audio/VolumeToggle.h"

class ToggleSound : public VolumeToggle {
public:
    ToggleSound();
    /// The player flipped the toggle: full volume when on, silence when off.
    void SwitchSound(bool newValue) { Switch(newValue); }

protected:
    std::optional<float> PlayerVolume() const override;
    bool SetPlayerVolume(float volume) override;
};
