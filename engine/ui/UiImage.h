#pragma once
#include "engine/core/Tintable.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiElement.h"

namespace engine {

/// A UI picture stretched over its box and tinted by `color`; without a sprite it is a plain
/// rectangle of the colour. With a fill amount below 1 only the left part of it shows (a
/// horizontal bar): the box and the picture are cut at the same fraction.
class UiImage : public UiElement, public Tintable {
public:
    Sprite sprite;
    Color color = Color::White();
    float fillAmount = 1.0f;

    void SetSprite(const Sprite& s) { sprite = s; }
    Color Tint() const override { return color; }
    void SetTint(Color c) override { color = c; }

protected:
    void Paint(const UiPaint& paint) override;
};

} // namespace engine
