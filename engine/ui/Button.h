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
    /// Acts as a press would (only if interactable and active).
    virtual void Press() = 0;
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
