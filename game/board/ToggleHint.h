#pragma once
// The on/off switch of the idle hint in the settings window, kept in the preference store.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Toggle;
}

class ToggleHint : public engine::Component {
public:
    /// The toggle control; the scene wires its value-changed listener to SwitchHint.
    engine::Ref<engine::Toggle> MyToggle;

    void SwitchHint(bool newValue);

protected:
    /// Shows the stored state each time the window is shown.
    void OnEnable() override;
};
