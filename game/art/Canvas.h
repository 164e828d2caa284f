#pragma once
// An anti-aliased drawing surface: shapes and masks painted "over" what is there, in
// premultiplied float RGBA, turned into an engine::Image at the end. Shapes, paints and sizes
// are in drawing units; a canvas may hold fewer pixels than units (a soft backdrop drawn at a
// fraction of its size), Blit and At work in pixels.
#include "engine/render/Image.h"
#include "game/art/Mask.h"
#include "game/art/Paint.h"
#include "game/art/Shape.h"

#include <vector>

namespace art {

class Canvas {
public:
    /// Fully transparent, width x height pixels, `unitsPerPixel` drawing units to a pixel.
    Canvas(int width, int height, float unitsPerPixel = 1);
    explicit Canvas(PixelSize size, float unitsPerPixel = 1)
        : Canvas(size.width, size.height, unitsPerPixel) {}

    int Width() const { return _w; }
    int Height() const { return _h; }
    float Scale() const { return _scale; }
    /// The whole canvas, in drawing units.
    Rect Frame() const { return {0, 0, float(_w) * _scale, float(_h) * _scale}; }
    Vec2 Centre() const { return Frame().Centre(); }
    /// A new empty mask of this canvas's size and scale.
    Mask NewMask() const { return Mask(_w, _h, _scale); }

    /// Paints `shape` pushed out by `grow` units; its edge ramps over `softness` units (never
    /// less than a pixel).
    void Fill(const Shape& shape, const Paint& paint, float grow = 0, float softness = 1);
    void Fill(const Mask& mask, const Paint& paint, float opacity = 1);
    /// Paints the whole canvas.
    void Fill(const Paint& paint);
    /// A line through `points` with round caps and joins.
    void Stroke(std::vector<Vec2> points, float width, const Paint& paint, bool closed = false);
    /// A soft-edged copy of the shape in `color` (its edge ramps over about 1.6 * blur pixels),
    /// moved by `offset`: a drop shadow (dark, offset down) or a glow (light, no offset).
    void Shadow(const Shape& shape, Color color, float blur, Vec2 offset = {}, float grow = 0);
    /// Shadow() left out where `shape` itself will be painted opaque next: the same look with
    /// less work under large panels.
    void ShadowBehind(const Shape& shape, Color color, float blur, Vec2 offset = {},
                      float grow = 0);
    /// Clears what `shape` covers (destination-out), for holes.
    void Erase(const Shape& shape, float grow = 0, float softness = 1);
    /// Paints one pixel (inside the canvas) with `paint` at `coverage`.
    void Put(int x, int y, const Paint& paint, float coverage) {
        Blend(x, y, paint.At(Unit(x, y)), coverage);
    }
    /// Paints a picture with its top-left corner at pixel (x, y), pixel for pixel.
    void Blit(const engine::Image& image, int x, int y, float opacity = 1);

    /// The straight-alpha colour of a pixel (inside the canvas).
    Color At(int x, int y) const;
    /// RGBA8 straight alpha, rounded.
    engine::Image ToImage() const;

private:
    Vec2 Unit(int x, int y) const {
        return {(float(x) + 0.5f) * _scale, (float(y) + 0.5f) * _scale};
    }
    void Blend(int x, int y, const std::array<float, 4>& premultiplied, float coverage);
    /// Paints pixels x0 .. x1 - 1 of row y fully.
    void Row(int y, int x0, int x1, const Paint& paint);

    int _w, _h;
    float _scale;
    std::vector<float> _px; // premultiplied r, g, b, a per pixel
};

} // namespace art
