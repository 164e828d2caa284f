#pragma once
// The idle hint: after some seconds without input on a settled board in play, the chain the
// built-in player would draw pulses softly behind its items. Never during a fall, a pause, the
// tutorial or a result window; a press hides it. Switched by the player's setting.
#include "engine/core/Handle.h"
#include "engine/render/Drawable.h"
#include "game/board/ChainSearch.h"

#include <vector>

class Fruit;

class IdleHint : public engine::Drawable {
public:
    /// Preference key (int, 1 on, 0 off; on when absent).
    static constexpr const char* kKey = "IdleHint";
    static bool SwitchedOn();
    static void SwitchOn(bool on); // stores and saves

    float delaySeconds = 5.0f;

    /// The items pulsing now (empty while hidden).
    const std::vector<engine::Ref<Fruit>>& Hinted() const { return _hinted; }

    void Submit(engine::DrawList& list) override;

protected:
    void OnFrame() override;
    void OnDisable() override { Hide(); }

private:
    void Hide();
    float _idle = 0;
    bool _searched = false; // the search ran for this idle spell
    std::vector<engine::Ref<Fruit>> _hinted;
};
