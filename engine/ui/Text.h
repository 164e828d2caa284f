#pragma once
#include "engine/core/Tintable.h"
#include "engine/ui/UiElement.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class TextAlign { Left, Center, Right };

/// A text label: aligned horizontally in its box, the block of lines centred vertically; lines
/// break at line feeds and where they would be wider than the box (see WrapText). A word wider
/// than the box shrinks the whole label until it fits, instead of being cut. Bind it to a
/// localization term with a LocalizedText on the same object.
class Text : public UiElement, public Tintable {
public:
    float fontSize = 48; // canvas pixels
    Color color = Color::White();
    TextAlign align = TextAlign::Center;
    bool bold = false;
    float outline = 0; // outline width in canvas pixels, 0 for none
    Color outlineColor{0, 0, 0, 1};
    /// Height of a line as a multiple of fontSize, for text of several lines.
    float lineSpacing = 1.15f;

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    Color Tint() const override { return color; }
    void SetTint(Color c) override { color = c; }

protected:
    void Paint(const UiPaint& paint) override;

private:
    std::string _text;
    // The lines of the last layout, kept while the text, box and size stay the same.
    struct Layout {
        std::string text;
        float width = -1, pixelSize = 0;
        bool bold = false;
        float scale = 1; // below 1 when the widest word is wider than the box
        std::vector<std::string> lines;
    };
    Layout _layout;
};

} // namespace engine
