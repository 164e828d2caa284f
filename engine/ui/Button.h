#pragma once
#include "engine/ui/UiElement.h"

#include <functional>
#include <vector>

namespace engine {

/// A pressable element: its listeners run when a press is released over it.
class Button : public UiElement {
public:
    Button() { raycastTarget = true; }
    bool interactable = true;
    void AddListener(std::function<void()> listener) { _listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { _listeners.clear(); }
    /// Runs the listeners as a press would (if interactable and active).
    void Press();

private:
    std::vector<std::function<void()>> _listeners;
};

/// An on/off switch; the value-changed listeners hear every change made by a press or by SetIsOn.
class Toggle : public UiElement {
public:
    Toggle() { raycastTarget = true; }
    bool interactable = true;
    bool IsOn() const { return _isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { _isOn = on; }
    void AddListener(std::function<void(bool)> listener) {
        _listeners.push_back(std::move(listener));
    }
    /// Flips the value as a press would.
    void Press();

private:
    bool _isOn = true;
    std::vector<std::function<void(bool)>> _listeners;
};

} // namespace engine
