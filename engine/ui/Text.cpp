#include "engine/ui/Text.h"

#include "engine/ui/TextLayout.h"

#include <algorithm>

namespace engine {

void Text::Paint(const UiPaint& paint) {
    if (_text.empty() || fontSize <= 0 || color.a <= 0) return;
    const float sx = paint.ScaleX(), sy = paint.ScaleY();
    if (sx <= 0 || sy <= 0) return;

    TextStyle style;
    style.size = fontSize * sy;
    style.color = paint.Look(color);
    style.align = align == TextAlign::Left    ? HorizontalAlign::Left
                  : align == TextAlign::Right ? HorizontalAlign::Right
                                              : HorizontalAlign::Center;
    style.bold = bold;
    style.outline = outline > 0 ? outline * sy : 0;
    const Color outlineLook = paint.Look(outlineColor);
    style.outlineColor = {outlineLook.r, outlineLook.g, outlineLook.b, outlineColor.a * color.a};
    style.rotation = paint.Rotation();

    // Screen pixels; the outline is drawn around the glyphs, inside the box too.
    const float boxWidth = (size.x - 2 * std::max(outline, 0.0f)) * sx;
    if (_layout.text != _text || _layout.width != boxWidth || _layout.pixelSize != style.size ||
        _layout.bold != bold) {
        _layout.text = _text;
        _layout.width = boxWidth;
        _layout.pixelSize = style.size;
        _layout.bold = bold;
        // A word wider than the box makes the whole label smaller rather than be cut.
        _layout.scale = 1;
        TextStyle fitted = style;
        const auto width = [&](std::string_view line) {
            return paint.list.MeasureText(line, fitted).x;
        };
        const float widest = WidestUnbreakable(_text, width);
        if (boxWidth > 0 && widest > boxWidth) {
            _layout.scale = boxWidth / widest * 0.98f;
            fitted.size = style.size * _layout.scale;
        }
        _layout.lines = WrapText(_text, boxWidth, width);
    }
    style.size *= _layout.scale;
    style.outline *= _layout.scale;

    // Lines are laid out in the element's own units, y up, the block centred on the box.
    const float lineHeight = fontSize * _layout.scale * lineSpacing;
    const float count = static_cast<float>(_layout.lines.size());
    const float x = align == TextAlign::Left    ? -size.x * 0.5f
                    : align == TextAlign::Right ? size.x * 0.5f
                                                : 0.0f;
    for (std::size_t i = 0; i < _layout.lines.size(); ++i) {
        const float y = (count - 1) * 0.5f * lineHeight - static_cast<float>(i) * lineHeight;
        paint.list.Text(paint.layer, _layout.lines[i], paint.ToScreen({x, y}), style);
    }
}

} // namespace engine
