#pragma once
// The cross-promotion button for the maker's other game, Pelmar: shown one second after each
// enable until the player has pressed it once on this device; a press records that for good,
// hides the button, sends the "CrossPromo" event and opens the game's store page.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Object;
}

class CrossPromo : public engine::Component {
public:
    engine::Ref<engine::Object> pelmarButton; // set in the scene
    /// The first live CrossPromo.
    static engine::Ref<CrossPromo> Instance;

    bool IsPressed() const { return IsPelmarPressed(); }
    /// The button's action.
    void AdsPelmar();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override { Instance = nullptr; }

private:
    /// "adsPelmar" holds 1 (any other value: not pressed).
    bool IsPelmarPressed() const;
    void IsPelmarPressed(bool pressed);
    engine::Routine ShowButton();
};
