/*
 * Links a toggle control with the music volume in both directions: enabling copies the volume to
 * the control, and SwitchMusic turns a new control value into a volume.
 */
#include "game/audio/ToggleMusic.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "game/audio/MusicBase.h"

// A volume of 0.5 shows as off, and switching on from there sets 1.0.
void ToggleMusic::OnEnable() {
    MusicBase* player = MusicBase::Instance.Get();
    engine::Toggle* toggle = MyToggle.Get();
    if (!player || !toggle) {
        engine::Log::Warning("ToggleMusic on \"" + Owner().Name() + "\": no " +
                             (player ? "toggle control" : "MusicBase") + "; nothing shown");
        return;
    }
    // Only shows the state: a flip by the player is what calls the switch.
    toggle->SetIsOnWithoutNotify(player->MusicVolume() == 1.0f);
}

void ToggleMusic::SwitchMusic(bool newValue) {
    if (MusicBase* player = MusicBase::Instance.Get())
        player->SetVolume(newValue ? 1.0f : 0.0f);
    else
        engine::Log::Warning("ToggleMusic: no MusicBase to switch");
}
