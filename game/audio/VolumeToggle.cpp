/*
 * Keeps an on/off control in step with a player's volume through two virtual hooks: enabling reads
 * the volume into the control, and Switch writes 1.0 or 0.0 back. A volume in between, such as
 * 0.5, shows as off but stays unchanged until a flip.
 */
#include "game/audio/VolumeToggle.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

VolumeToggle::VolumeToggle(std::string name, std::string playerName)
    : _name(std::move(name)), _playerName(std::move(playerName)) {}

void VolumeToggle::OnEnable() {
    const std::optional<float> volume = PlayerVolume();
    engine::Toggle* toggle = MyToggle.Get();
    if (!volume || !toggle) {
        engine::Log::Warning(_name + " on \"" + Owner().Name() + "\": no " +
                             (volume ? "toggle control" : _playerName) + "; nothing shown");
        return;
    }
    // Only shows the state: a flip by the player is what calls the switch.
    toggle->SetIsOnWithoutNotify(*volume == 1.0f);
}

void VolumeToggle::Switch(bool on) {
    if (!SetPlayerVolume(on ? 1.0f : 0.0f))
        engine::Log::Warning(_name + ": no " + _playerName + " to switch");
}
