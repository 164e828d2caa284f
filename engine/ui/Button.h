#pragma once
#include "engine/core/Handle.h"
#include "engine/ui/UiElement.h"

#include <functional>
#include <vector>

namespace engine {

/// An element the pointer presses: the canvas calls Press() when a press that went down on it
/// is released over it. A hit on a raycast target inside it (an image on the same object or a
/// child) counts as a hit on it. Selectables draw nothing; images on the same or child objects do.
class Selectable : public UiElement {
public:
    Selectable() { raycastTarget = true; }
    /// A selectable that is not interactable still blocks presses to what lies beneath it.
    bool interactable = true;
    /// Unscaled times of a guard (see PressGuard): from `guardStart` until `guardEnd` a press
    /// that goes down on it is ignored, and it draws faded, coming up to full as the guard ends.
    double guardStart = 0, guardEnd = 0;
    bool Guarded(double now) const { return now < guardEnd; }
    /// Acts as a press would (only if interactable and active).
    virtual void Press() = 0;
};

/// Guards the selectables under its object each time the object is shown: for `seconds` they
/// take no press. For what appears without the player's own press (a result window, a consent
/// window, an ad), so that a tap meant for what was there a moment before does not land on it.
class PressGuard : public Component {
public:
    float seconds = 0.35f;

protected:
    void OnEnable() override;
};

/// A pressable element: its listeners run when a press is released over it.
class Button : public Selectable {
public:
    void AddListener(std::function<void()> listener) { _listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { _listeners.clear(); }
    /// Runs the listeners as a press would (if interactable and active).
    void Press() override;

private:
    std::vector<std::function<void()>> _listeners;
};

/// An on/off switch; the value-changed listeners hear every change made by a press or by SetIsOn.
/// Its state shows on `onGraphic` (else on a child named "Checkmark"): active while on, hidden
/// while off.
class Toggle : public Selectable {
public:
    Ref<Object> onGraphic;

    bool IsOn() const { return _isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void AddListener(std::function<void(bool)> listener) {
        _listeners.push_back(std::move(listener));
    }
    /// Flips the value as a press would.
    void Press() override;

protected:
    void OnEnable() override { ShowState(); }

private:
    void ShowState();
    bool _isOn = true;
    std::vector<std::function<void(bool)>> _listeners;
};

} // namespace engine
