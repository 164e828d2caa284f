#pragma once
// The on/off switch of a player's volume in the settings window: on means full volume, off
// silence. ToggleMusic and ToggleSound are this switch for the music and for the sound effects.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <optional>
#include <string>

namespace engine {
class Toggle;
}

class VolumeToggle : public engine::Component {
public:
    /// The toggle control; the scene wires its value-changed listener to the switch.
    engine::Ref<engine::Toggle> MyToggle;

protected:
    /// `name` and `playerName` for the log lines ("ToggleMusic", "MusicBase").
    VolumeToggle(std::string name, std::string playerName);
    /// Shows on only for a volume of exactly 1.0 (each time the window is shown).
    void OnEnable() override;
    /// The player flipped the toggle: full volume when on, silence when off.
    void Switch(bool on);

    /// The player's volume; nothing without a player.
    virtual std::optional<float> PlayerVolume() const = 0;
    /// Sets it; false without a player.
    virtual bool SetPlayerVolume(float volume) = 0;

private:
    std::string _name, _playerName;
};
