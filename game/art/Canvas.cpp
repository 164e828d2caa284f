/*
 * Paints shapes, masks, gradients and pictures into one float buffer, then turns it into 8-bit
 * pixels. Shape fills find their pixels through ForEachCovered: edge pixels are mixed by Over,
 * while fully covered runs take shorter loops that drop the coverage factor. Masks and pictures go
 * pixel by pixel through Blend. The buffer stays premultiplied throughout, so a new write must
 * scale colour and alpha together; At and ToImage divide the alpha out again. Later calls work on
 * what earlier ones left, so their order shapes the picture.
 */
#include "game/art/Canvas.h"

#include <algorithm>
#include <cmath>

namespace art {

// Negative sizes become 0 and a scale that is not positive becomes 1, so the division by the scale
// in ForEachCovered is never by zero. The buffer starts at all zeros, which is transparent.
Canvas::Canvas(int width, int height, float unitsPerPixel)
    : _w(std::max(width, 0)), _h(std::max(height, 0)),
      _scale(unitsPerPixel > 0 ? unitsPerPixel : 1.0f), _px(std::size_t(_w) * _h * 4) {}

namespace {

// "Over" in premultiplied colour.
inline void Over(float* d, const std::array<float, 4>& c, float coverage) {
    // Coverage scales the paint's alpha as well as its colour: alpha 0.8 at coverage 0.5 adds 0.4
    // and keeps 0.6 of what was there.
    const float keep = 1.0f - c[3] * coverage;
    d[0] = c[0] * coverage + d[0] * keep;
    d[1] = c[1] * coverage + d[1] * keep;
    d[2] = c[2] * coverage + d[2] * keep;
    d[3] = c[3] * coverage + d[3] * keep;
}

} // namespace

void Canvas::Blend(int x, int y, const std::array<float, 4>& c, float coverage) {
    Over(&_px[(std::size_t(y) * _w + x) * 4], c, coverage);
}

void Canvas::Fill(const Shape& shape, const Paint& paint, float grow, float softness) {
    float* px = _px.data();
    const int w = _w;
    if (paint.IsSolid()) {
        // A solid paint gives the same colour at any point, so it is read once here instead of per
        // pixel.
        const auto colour = paint.At({});
        const float keep = 1.0f - colour[3];
        ForEachCovered(
            shape, _w, _h, _scale, grow, softness,
            [&](int x, int y, float c) { Over(px + (std::size_t(y) * w + x) * 4, colour, c); },
            [&](int y, int x0, int x1) {
                float* d = px + (std::size_t(y) * w + x0) * 4;
                for (int x = x0; x < x1; ++x, d += 4)
                    for (int k = 0; k < 4; ++k)
                        d[k] = colour[std::size_t(k)] + d[k] * keep;
            });
        return;
    }
    ForEachCovered(
        shape, _w, _h, _scale, grow, softness,
        [&](int x, int y, float c) {
            Over(px + (std::size_t(y) * w + x) * 4, paint.At(Unit(x, y)), c);
        },
        [&](int y, int x0, int x1) { Row(y, x0, x1, paint); });
}

void Canvas::Fill(const Mask& mask, const Paint& paint, float opacity) {
    // Mask and canvas pixels are matched by index, so a mask of another size or scale paints
    // nothing. Take it from NewMask() to be sure of a match.
    if (mask.Width() != _w || mask.Height() != _h || mask.Scale() != _scale) return;
    const PixelBox b = mask.Used();
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            // An opacity above 1 strengthens a mask's soft edge; without the cap, coverage could
            // pass 1 and make the kept share negative.
            const float c = std::min(mask.At(x, y) * opacity, 1.0f);
            if (c <= 0) continue;
            Blend(x, y, paint.At(Unit(x, y)), c);
        }
}

void Canvas::Fill(const Paint& paint) {
    for (int y = 0; y < _h; ++y)
        Row(y, 0, _w, paint);
}

void Canvas::Row(int y, int x0, int x1, const Paint& paint) {
    float* d = &_px[(std::size_t(y) * _w + x0) * 4];
    // The gradient is stepped from the centre of pixel x0, one pixel's worth of units at a time,
    // and i counts from x0, not from the row's start.
    paint.ForRow(Unit(x0, y), _scale, x1 - x0, [&](int i, const std::array<float, 4>& c) {
        float* p = d + std::size_t(i) * 4;
        const float keep = 1.0f - c[3];
        for (int k = 0; k < 4; ++k)
            p[k] = c[std::size_t(k)] + p[k] * keep;
    });
}

void Canvas::ShadowBehind(const Shape& shape, Color color, float blur, Vec2 offset, float grow) {
    // The hole sits far enough inside the body that the soft ramp of its edge is hidden too.
    const float soft = 1.6f * blur + 1.0f;
    // The growth is built into the moved shape, since passing it to Fill would also shrink the
    // hole. For blur 8 the ramp is 13.8 wide and the hole starts 15.8 inside the body, so the
    // shadow begins to fade about 8.9 inside the edge.
    Fill(shape.Moved(offset).Grown(grow) - shape.Grown(-(2 + soft)), color, 0, soft);
}

void Canvas::Stroke(std::vector<Vec2> points, float width, const Paint& paint, bool closed) {
    Fill(Polyline(std::move(points), width * 0.5f, closed), paint);
}

void Canvas::Shadow(const Shape& shape, Color color, float blur, Vec2 offset, float grow) {
    // A ramp across the edge as wide as a blur's visible falloff looks the same on the rounded
    // shapes drawn here, and costs one pass instead of a mask and six blur passes.
    Fill(shape.Moved(offset), color, grow, 1.6f * blur + 1.0f);
}

void Canvas::Erase(const Shape& shape, float grow, float softness) {
    ForEachCovered(shape, _w, _h, _scale, grow, softness, [&](int x, int y, float c) {
        // All four channels shrink by the same factor, which keeps the pixel premultiplied:
        // erasing at coverage 0.25 leaves three quarters of each.
        float* d = &_px[(std::size_t(y) * _w + x) * 4];
        for (int i = 0; i < 4; ++i)
            d[i] *= 1.0f - c;
    });
}

void Canvas::Blit(const engine::Image& image, int x0, int y0, float opacity) {
    if (!image.Valid()) return;
    // Both loops clip the picture to the canvas: with y0 = -10 the first row read is 10, and it
    // lands on canvas row 0.
    for (int y = std::max(0, -y0); y < image.height && y0 + y < _h; ++y)
        for (int x = std::max(0, -x0); x < image.width && x0 + x < _w; ++x) {
            const engine::Rgba8 p = image.At(x, y);
            if (p.a == 0) continue;
            // Image pixels are straight alpha, so colour is multiplied by alpha before blending.
            // Opacity goes in as coverage and fades both alike.
            const float a = float(p.a) / 255.0f;
            Blend(x0 + x, y0 + y,
                  {float(p.r) / 255.0f * a, float(p.g) / 255.0f * a, float(p.b) / 255.0f * a, a},
                  opacity);
        }
}

Color Canvas::At(int x, int y) const {
    const float* d = &_px[(std::size_t(y) * _w + x) * 4];
    // An empty pixel has no colour to recover, and dividing by its alpha would be a division by
    // zero.
    if (d[3] <= 0) return kClear;
    return {d[0] / d[3], d[1] / d[3], d[2] / d[3], d[3]};
}

engine::Image Canvas::ToImage() const {
    engine::Image image(_w, _h);
    // Premultiplied channels never exceed alpha, so v * 255 / a + 0.5 stays below 256 but for
    // rounding drift, which the min keeps out.
    auto byte = [](float v) { return std::uint8_t(std::min(v + 0.5f, 255.0f)); };
    const float* d = _px.data();
    for (std::size_t i = 0; i < image.pixels.size(); ++i, d += 4) {
        const float a = d[3];
        // Alpha this low would round to 0 or sit right at the rounding limit, and dividing by it
        // would blow up tiny colour errors.
        if (a <= 0.5f / 255.0f) continue; // stays transparent black
        // One factor both undoes the premultiplication and scales to bytes: red 0.25 at alpha 0.5
        // gives 0.25 * 510 = 127.5, stored as 128.
        const float k = a >= 1.0f ? 255.0f : 255.0f / a;
        image.pixels[i] =
            engine::PackRgba(byte(d[0] * k), byte(d[1] * k), byte(d[2] * k), byte(a * 255.0f));
    }
    return image;
}

} // namespace art
