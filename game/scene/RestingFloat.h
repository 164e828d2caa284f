#pragma once
// The main menu's title floats up and down and sways a little while the menu is in use, and comes
// to rest when nobody touches the screen: a still screen is not drawn again, so a menu left alone
// costs (nearly) nothing. The float eases in when the screen is shown or on a press or key, and
// eases out to the rest pose (where the object was placed, upright) some seconds later.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class RestingFloat : public engine::Component {
public:
    float rise = 18;          // how far up it floats, in its parent's units
    float sway = 1.2f;        // degrees either way
    float period = 3.6f;      // seconds of one float up and down
    float restAfter = 3.0f;   // seconds without input before it comes to rest
    float easeSeconds = 0.8f; // to ease in or out

    /// Whether it is moving (false once at rest).
    bool Moving() const { return _amount > 0; }

protected:
    void OnEnable() override;
    void OnFrame() override;

private:
    void Apply();
    bool _placed = false;
    engine::Vec3 _rest;
    float _idle = 0;   // seconds since shown or the last input
    float _phase = 0;  // seconds into the float
    float _amount = 0; // 0 at rest .. 1 floating fully
};
