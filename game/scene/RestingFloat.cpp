/*
 * Moves its object between a fixed rest pose and a looping bob and tilt. Input resets an idle
 * clock, the clock picks a target strength, and the strength eases towards it and scales the whole
 * motion.
 */
#include "game/scene/RestingFloat.h"

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Services.h"

#include <algorithm>
#include <cmath>

using namespace engine;

void RestingFloat::OnEnable() {
    // Taken only once: on a later enable the object may still be displaced mid-float.
    if (!_placed) {
        _rest = Owner().LocalPosition();
        _placed = true;
    }
    _idle = 0;
}

void RestingFloat::OnFrame() {
    const float dt = Time::DeltaTime();
    const bool input = Input::PointerWentDown() || Input::PointerHeld() ||
                       Input::KeyWentDown(Key::Escape) || Input::KeyWentDown(Key::Space) ||
                       Input::KeyWentDown(Key::Enter);
    _idle = input ? 0 : _idle + dt;
    const float target = _idle < restAfter ? 1.0f : 0.0f;
    if (_amount == 0 && target == 0) return; // at rest: the transform is left as it is
    const float step = easeSeconds > 0 ? dt / easeSeconds : 1.0f;
    // The clamp lands exactly on 0, so a last Apply restores the rest pose before the early return
    // above takes over.
    _amount =
        target > _amount ? std::min(target, _amount + step) : std::max(target, _amount - step);
    _phase = period > 0 ? std::fmod(_phase + dt, period) : 0;
    Apply();
}

void RestingFloat::Apply() {
    const float e = _amount * _amount * (3 - 2 * _amount); // eased, no jolt at either end
    const float turn = period > 0 ? 6.2831853f * _phase / period : 0;
    // At phase 0 it is lowest and tilted by -sway; half a period later c is -1, giving the full
    // rise and +sway.
    const float c = std::cos(turn);
    Owner().SetLocalPosition({_rest.x, _rest.y + e * rise * 0.5f * (1 - c), _rest.z});
    Owner().SetLocalRotation(-e * sway * c);
}
