/*
 * Stores one coverage value per pixel, row by row, together with a box outside which every value
 * is zero. Add widens that box; Subtract and Intersect leave it alone, since they can only lower
 * values. Blur and Shift read only inside the box and then move or widen it, so any new code that
 * writes coverage must keep the box true.
 */
#include "game/art/Mask.h"

#include <algorithm>
#include <cmath>

namespace art {

Mask::Mask(int width, int height, float unitsPerPixel)
    : _w(std::max(width, 0)), _h(std::max(height, 0)),
      _scale(unitsPerPixel > 0 ? unitsPerPixel : 1.0f), _a(std::size_t(_w) * _h) {}

void Mask::Add(const Shape& shape, float grow, float softness) {
    // Starts inside out, so the first noted pixel sets all four sides, and a shape that misses the
    // map leaves a box that Touch ignores.
    PixelBox touched{_w, _h, 0, 0};
    auto note = [&](int x0, int x1, int y) {
        touched = {std::min(touched.x0, x0), std::min(touched.y0, y), std::max(touched.x1, x1),
                   std::max(touched.y1, y + 1)};
    };
    ForEachCovered(
        shape, _w, _h, _scale, grow, softness,
        [&](int x, int y, float c) {
            float& a = _a[std::size_t(y) * _w + x];
            // The maximum keeps two soft edges of 0.5 at 0.5 where they overlap, and the value
            // cannot pass 1.
            a = std::max(a, c);
            note(x, x + 1, y);
        },
        [&](int y, int x0, int x1) {
            std::fill(_a.begin() + long(std::size_t(y) * _w + x0),
                      _a.begin() + long(std::size_t(y) * _w + x1), 1.0f);
            note(x0, x1, y);
        });
    Touch(touched);
}

// Scales by what the shape leaves free: 0.8 under a coverage of 0.25 becomes 0.6.
void Mask::Subtract(const Shape& shape, float grow, float softness) {
    ForEachCovered(
        shape, _w, _h, _scale, grow, softness,
        [&](int x, int y, float c) { _a[std::size_t(y) * _w + x] *= 1.0f - c; },
        [&](int y, int x0, int x1) {
            std::fill(_a.begin() + long(std::size_t(y) * _w + x0),
                      _a.begin() + long(std::size_t(y) * _w + x1), 0.0f);
        });
}

void Mask::Intersect(const Shape& shape, float grow, float softness) {
    if (_used.IsEmpty()) return;
    // The loop over covered pixels would not visit those outside the shape, and they are the ones
    // to clear. A second mask holds zero there, so the product wipes them.
    Mask keep(_w, _h, _scale);
    keep.Add(shape, grow, softness);
    for (int y = _used.y0; y < _used.y1; ++y)
        for (int x = _used.x0; x < _used.x1; ++x)
            _a[std::size_t(y) * _w + x] *= keep.At(x, y);
}

void Mask::BoxPass(int half, bool horizontal) {
    const PixelBox b = _used;
    const int lines = horizontal ? b.y1 - b.y0 : b.x1 - b.x0;
    const int len = horizontal ? b.x1 - b.x0 : b.y1 - b.y0;
    const std::size_t step = horizontal ? 1 : std::size_t(_w);
    const float inv = 1.0f / float(2 * half + 1);
    // The one extra slot is read by the last slide, at index len + 2 * half, and stays zero. Only
    // the middle is rewritten for each line, so the margins stay zero too.
    std::vector<float> line(std::size_t(len) + 2 * half + 1, 0.0f);
    for (int l = 0; l < lines; ++l) {
        float* start = horizontal ? &_a[std::size_t(b.y0 + l) * _w + b.x0]
                                  : &_a[std::size_t(b.y0) * _w + b.x0 + l];
        // line holds the run with `half` zeros on each side; a running sum slides over it.
        for (int i = 0; i < len; ++i)
            line[half + i] = start[i * step];
        float sum = 0;
        for (int i = 0; i < 2 * half + 1; ++i)
            sum += line[i];
        for (int i = 0; i < len; ++i) {
            start[i * step] = sum * inv;
            sum += line[i + 2 * half + 1] - line[i];
        }
    }
}

void Mask::Blur(float radius) {
    if (radius / _scale < 0.5f || _used.IsEmpty()) return;
    // Three box passes of width w have variance 3 * (w^2 - 1) / 12; take sigma = radius / 2.
    const float sigma = radius / _scale * 0.5f;
    // Solved from w = 2 * half + 1 and variance sigma^2. A radius of 6 pixels gives sigma 3,
    // (sqrt(37) - 1) / 2 = 2.54, so half is 3 and the spread 9.
    const int half =
        std::max(1, int(std::lround((std::sqrt(4.0f * sigma * sigma + 1.0f) - 1) / 2)));
    const int spread = 3 * half;
    // Widened before the passes, because BoxPass writes only inside the box and would otherwise
    // cut off the blurred edge.
    _used = {std::max(0, _used.x0 - spread), std::max(0, _used.y0 - spread),
             std::min(_w, _used.x1 + spread), std::min(_h, _used.y1 + spread)};
    for (int pass = 0; pass < 3; ++pass) {
        BoxPass(half, true);
        BoxPass(half, false);
    }
}

void Mask::Shift(int dx, int dy) {
    if (_used.IsEmpty() || (dx == 0 && dy == 0)) return;
    // A fresh array keeps the move from overwriting pixels it has yet to read, and leaves zeros
    // behind.
    std::vector<float> moved(_a.size(), 0.0f);
    const PixelBox b = _used;
    for (int y = b.y0; y < b.y1; ++y) {
        const int ty = y + dy;
        if (ty < 0 || ty >= _h) continue;
        for (int x = b.x0; x < b.x1; ++x) {
            const int tx = x + dx;
            if (tx < 0 || tx >= _w) continue;
            moved[std::size_t(ty) * _w + tx] = _a[std::size_t(y) * _w + x];
        }
    }
    _a.swap(moved);
    _used = {std::clamp(b.x0 + dx, 0, _w), std::clamp(b.y0 + dy, 0, _h),
             std::clamp(b.x1 + dx, 0, _w), std::clamp(b.y1 + dy, 0, _h)};
}

} // namespace art
