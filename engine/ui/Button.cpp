#include "engine/ui/Button.h"

#include "engine/core/Object.h"

namespace engine {

void Button::Press() {
    if (!interactable || !IsActiveAndEnabled()) return;
    const auto listeners = _listeners; // a listener may change the list
    for (const auto& l : listeners)
        l();
}

void Toggle::SetIsOn(bool on) {
    if (_isOn == on) return;
    _isOn = on;
    const auto listeners = _listeners;
    for (const auto& l : listeners)
        l(on);
}

void Toggle::Press() {
    if (!interactable || !IsActiveAndEnabled()) return;
    SetIsOn(!_isOn);
}

} // namespace engine
