#pragma once
// Looks laid over the sprite on the same object: frozen, burning, disintegrating.
#include "engine/core/Component.h"

namespace engine {

class SpriteEffect : public Component {
public:
    enum class Kind { Frozen, Burning, Disintegrate };
    virtual Kind EffectKind() const = 0;
    /// How strongly the look applies, 0 to 1 (for disintegration 1 is fully gone).
    float amount = 1.0f;
    /// Random pattern of the effect.
    float seed = 0.5f;
};

class FrozenEffect : public SpriteEffect {
public:
    Kind EffectKind() const override { return Kind::Frozen; }
};

class BurningEffect : public SpriteEffect {
public:
    Kind EffectKind() const override { return Kind::Burning; }
};

class DisintegrateEffect : public SpriteEffect {
public:
    Kind EffectKind() const override { return Kind::Disintegrate; }
};

} // namespace engine
