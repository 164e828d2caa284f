#pragma once
// The one pixel loop behind every fill: how much of each pixel a shape covers.
#include "game/art/Shape.h"

#include <algorithm>
#include <cmath>

namespace art {

/// Integer pixel box [x0, x1) x [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool IsEmpty() const { return x1 <= x0 || y1 <= y0; }
};

/// The pixels of a w x h picture that `r` may touch.
inline PixelBox PixelsOf(const Rect& r, int w, int h) {
    auto lo = [](float v, int limit) { return int(std::clamp(std::floor(v), 0.0f, float(limit))); };
    auto hi = [](float v, int limit) { return int(std::clamp(std::ceil(v), 0.0f, float(limit))); };
    return {lo(r.x0, w), lo(r.y0, h), hi(r.x1, w), hi(r.y1, h)};
}

/// Walks the pixels of a w x h picture that `shape`, pushed out by `grow`, covers at all:
/// edge(x, y, coverage) for each partly covered pixel and inside(y, x0, x1) for each run of fully
/// covered ones. The shape is in drawing units, `scale` of them to a pixel; pixel (x, y) samples
/// the point ((x + 0.5) * scale, (y + 0.5) * scale). The edge ramps over `softness` units, never
/// less than one pixel.
template <class Edge, class Inside>
void ForEachCovered(const Shape& shape, int w, int h, float scale, float grow, float softness,
                    Edge&& edge, Inside&& inside) {
    if (shape.IsEmpty()) return;
    const float inv = 1.0f / scale;
    const float soft = std::max(softness * inv, 1.0f); // in pixels
    const float invSoft = 1.0f / soft;
    const float half = 0.5f * soft;
    const float slope = std::max(shape.Slope(), 1.0f);
    const int stride = std::clamp(int(soft / 3), 1, 8);
    const Rect reach = shape.Bounds().Grown(std::max(grow, 0.0f) + soft * scale);
    const PixelBox box = PixelsOf(reach.Times(inv), w, h);
    for (int y = box.y0; y < box.y1; ++y) {
        const float py = (float(y) + 0.5f) * scale;
        int runStart = -1; // a run of full coverage grows over successive steps
        for (int x = box.x0; x < box.x1;) {
            const float d = (shape.Distance({(float(x) + 0.5f) * scale, py}) - grow) * inv;
            const float cover = 0.5f - d * invSoft;
            if (cover >= 1) {
                // Pixels closer than (-d - half) / slope are fully inside too.
                const int end = std::min(box.x1, x + int((-d - half) / slope) + 1);
                if (runStart < 0) runStart = x;
                x = end;
                continue;
            }
            if (runStart >= 0) {
                inside(y, runStart, x);
                runStart = -1;
            }
            if (cover <= 0) {
                // Pixels closer than (d - half) / slope are outside too.
                x += std::max(1, int((d - half) / slope));
                continue;
            }
            edge(x, y, cover);
            ++x;
            // On a wide ramp the distance is smooth: between two samples `stride` pixels apart
            // that are both on the ramp, coverage is interpolated (an error far under a pixel).
            for (float from = cover; stride > 1 && x + stride - 1 < box.x1;) {
                const int next = x + stride - 1;
                const float dn = (shape.Distance({(float(next) + 0.5f) * scale, py}) - grow) * inv;
                const float to = 0.5f - dn * invSoft;
                if (!(to > 0 && to < 1)) break;
                const float step = (to - from) / float(stride);
                for (int i = 1; i < stride; ++i)
                    edge(x + i - 1, y, from + step * float(i));
                edge(next, y, to);
                x = next + 1;
                from = to;
            }
        }
        if (runStart >= 0) inside(y, runStart, box.x1);
    }
}

/// The same with one callback f(x, y, coverage) for every covered pixel.
template <class F>
void ForEachCovered(const Shape& shape, int w, int h, float scale, float grow, float softness,
                    F&& f) {
    ForEachCovered(shape, w, h, scale, grow, softness, f, [&](int y, int x0, int x1) {
        for (int x = x0; x < x1; ++x)
            f(x, y, 1.0f);
    });
}

} // namespace art
