/*
 * Keeps a toggle control and the sound effect volume in step: OnEnable reads the volume into the
 * control, SwitchSound writes the control's value back as a volume.
 */
#include "game/audio/ToggleSound.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "game/audio/SoundBase.h"

void ToggleSound::OnEnable() {
    SoundBase* player = SoundBase::Instance.Get();
    engine::Toggle* toggle = MyToggle.Get();
    if (!player || !toggle) {
        // With both missing, only SoundBase is named, because the player is tested first.
        engine::Log::Warning("ToggleSound on \"" + Owner().Name() + "\": no " +
                             (player ? "toggle control" : "SoundBase") + "; nothing shown");
        return;
    }
    // Only shows the state: a flip by the player is what calls the switch.
    toggle->SetIsOnWithoutNotify(player->SoundVolume() == 1.0f);
}

void ToggleSound::SwitchSound(bool newValue) {
    if (SoundBase* player = SoundBase::Instance.Get())
        player->SetVolume(newValue ? 1.0f : 0.0f);
    else
        engine::Log::Warning("ToggleSound: no SoundBase to switch");
}
