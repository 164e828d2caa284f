#pragma once
// The on/off switch of the sound effects in the settings window: on means full volume, off silence.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Toggle;
}

class ToggleSound : public engine::Component {
public:
    /// The toggle control; the scene wires its value-changed listener to SwitchSound.
    engine::Ref<engine::Toggle> MyToggle;

    /// The player flipped the toggle: full volume when on, silence when off.
    void SwitchSound(bool newValue);

protected:
    /// Shows on only for a volume of exactly 1.0 (each time the window is shown).
    void OnEnable() override;
};
