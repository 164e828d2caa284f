/*
 * Carries the switch's state between the toggle and IdleHint, without notifying when shown so that
 * SwitchHint is not triggered.
 */
#include "game/board/ToggleHint.h"

#include "engine/ui/Button.h"
#include "game/board/IdleHint.h"

void ToggleHint::OnEnable() {
    if (engine::Toggle* toggle = MyToggle.Get())
        toggle->SetIsOnWithoutNotify(IdleHint::SwitchedOn());
}

void ToggleHint::SwitchHint(bool newValue) {
    IdleHint::SwitchOn(newValue);
}
