#pragma once
#include "engine/core/Math.h"

namespace engine {

/// Something with a colour that animations and effects may change (sprites, UI images, texts).
class Tintable {
public:
    virtual ~Tintable() = default;
    virtual Color Tint() const = 0;
    virtual void SetTint(Color color) = 0;
};

} // namespace engine
