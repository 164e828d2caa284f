#pragma once
#include "engine/core/Tintable.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiElement.h"

namespace engine {

/// A UI picture; with a fill amount below 1 only the left part of it shows (a horizontal bar).
class UiImage : public UiElement, public Tintable {
public:
    Sprite sprite;
    Color color = Color::White();
    float fillAmount = 1.0f;

    void SetSprite(const Sprite& s) { sprite = s; }
    Color Tint() const override { return color; }
    void SetTint(Color c) override { color = c; }
};

} // namespace engine
