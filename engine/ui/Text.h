#pragma once
#include "engine/core/Tintable.h"
#include "engine/ui/UiElement.h"

#include <functional>
#include <string>

namespace engine {

enum class TextAlign { Left, Center, Right };

/// A text label. Bound to a term, it shows the term's translation and follows language changes.
class Text : public UiElement, public Tintable {
public:
    float fontSize = 48; // canvas pixels
    Color color = Color::White();
    TextAlign align = TextAlign::Center;
    bool bold = false;
    float outline = 0; // outline width in canvas pixels, 0 for none

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    Color Tint() const override { return color; }
    void SetTint(Color c) override { color = c; }

private:
    std::string _text;
};

} // namespace engine
