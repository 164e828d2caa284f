/*
 * Counts the time without input on a resting board and, after delaySeconds, marks the items of one
 * suggested chain with a soft pulsing glow. OnFrame runs the clock and does the single search of
 * an idle spell, filling _hinted; Submit draws from _hinted and changes nothing. Input, a moving
 * board or a lost item leads to Hide, which restarts the spell from zero.
 */
#include "game/board/IdleHint.h"

#include "engine/core/Engine.h"
#include "engine/fx/EffectTextures.h"
#include "engine/storage/Prefs.h"
#include "game/board/BoardReading.h"
#include "game/board/Fruit.h"
#include "game/board/GlimmetScript.h"

#include <cmath>

bool IdleHint::SwitchedOn() {
    return engine::Prefs::GetInt(kKey, 1) != 0;
}

void IdleHint::SwitchOn(bool on) {
    engine::Prefs::SetInt(kKey, on ? 1 : 0);
    engine::Prefs::Save();
}

void IdleHint::Hide() {
    _idle = 0;
    _searched = false;
    _hinted.clear();
}

void IdleHint::OnFrame() {
    const GlimmetScript* board = GlimmetScript::Instance.Get();
    // A level in play (not paused, past its tutorial, no result window), nothing pressed.
    const bool playing = board && board->LevelStarted() && !board->IsPaused();
    // The preference is read again on every frame in play, so switching the hint off clears one
    // that is already showing.
    if (!playing || !SwitchedOn() || engine::Input::PointerWentDown() ||
        engine::Input::PointerHeld()) {
        Hide();
        return;
    }
    BoardGrid grid;
    if (!ReadRestingBoard(*board, grid)) { // something falls or goes: start over once it rests
        Hide();
        return;
    }
    for (const auto& f : _hinted)
        if (!f) {
            Hide();
            return;
        }
    _idle += engine::Time::DeltaTime();
    if (_idle < delaySeconds || _searched) return;
    // Set before the result is known, so a search that finds no chain is not repeated on every
    // frame until Hide clears the flag.
    _searched = true;
    const ChainPlan plan = FindBestChain(grid);
    for (const CellPos& c : plan.cells)
        _hinted.push_back(Fruit::FruitMap[c.x][c.y]);
}

void IdleHint::Submit(engine::DrawList& list) {
    if (_hinted.empty()) return;
    const float t = static_cast<float>(Host().RunningTime());
    // The sine is mapped to 0..1, so the size runs from 0.95 to 1.07 and the glow's alpha from
    // 0.35 to 0.75.
    const float pulse = 0.5f + 0.5f * std::sin(t * 5.2f);         // a breath of about 1.2 s
    const engine::DrawLayer glow{engine::DrawSpace::World, 0, 9}; // just behind the items
    const engine::TextureId dot = engine::SoftDotTexture();
    const float size = 0.95f + 0.12f * pulse;
    engine::Vec2 previous{};
    for (std::size_t i = 0; i < _hinted.size(); ++i) {
        const Fruit* f = _hinted[i].Get();
        if (!f) continue;
        const engine::Vec2 at = f->Owner().Position().XY();
        const float h = size * 0.5f;
        const engine::Vec2 corners[4] = {at + engine::Vec2{-h, -h}, at + engine::Vec2{h, -h},
                                         at + engine::Vec2{h, h}, at + engine::Vec2{-h, h}};
        list.Quad(glow, corners, {1.0f, 0.97f, 0.8f, 0.35f + 0.4f * pulse}, dot, {0, 0, 1, 1},
                  engine::BlendMode::Additive);
        if (i > 0)
            list.Line(glow, previous, at, 0.07f, {1.0f, 0.97f, 0.8f, 0.25f + 0.3f * pulse},
                      engine::BlendMode::Additive);
        previous = at;
    }
}
