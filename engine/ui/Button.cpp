#include "engine/ui/Button.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <exception>

namespace engine {

void Button::Press() {
    if (!interactable || !IsActiveAndEnabled()) return;
    const auto listeners = _listeners; // a listener may change the list
    for (const auto& l : listeners) {
        // A failing action is logged and the frame goes on, as the other listeners do.
        try {
            l();
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
}

void Toggle::SetIsOn(bool on) {
    if (_isOn == on) return;
    _isOn = on;
    ShowState();
    const auto listeners = _listeners;
    for (const auto& l : listeners)
        l(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    _isOn = on;
    ShowState();
}

void Toggle::Press() {
    if (!interactable || !IsActiveAndEnabled()) return;
    SetIsOn(!_isOn);
}

void Toggle::ShowState() {
    Object* graphic = onGraphic.Get();
    if (!graphic) graphic = Owner().FindChild("Checkmark");
    if (!graphic) return;
    // Hiding the toggle's own object (or an ancestor) would switch the toggle itself off.
    for (const Object* o = &Owner(); o; o = o->Parent())
        if (o == graphic) {
            Log::Warning("Toggle '" + Owner().Name() +
                         "': its on-graphic is its own object or an ancestor; ignored");
            return;
        }
    graphic->SetActive(_isOn);
}

namespace {
void Guard(Object& o, double start, double end) {
    for (Selectable* s : o.GetComponents<Selectable>()) {
        s->guardStart = start;
        s->guardEnd = end;
    }
    for (int i = 0; i < o.ChildCount(); ++i)
        Guard(*o.Child(i), start, end);
}
} // namespace

void PressGuard::OnEnable() {
    const double now = Host().UnscaledTime(); // an ad's cover stops the running time
    Guard(Owner(), now, now + static_cast<double>(seconds));
}

} // namespace engine
