#pragma once
// A coverage map (0..1 per pixel) the size of a canvas, to build a region from many shapes
// before one fill, and to blur it into shadows and glows.
#include "game/art/Coverage.h"
#include "game/art/Shape.h"

#include <algorithm>
#include <vector>

namespace art {

class Mask {
public:
    /// Shapes are in drawing units, `unitsPerPixel` of them to a pixel (see Canvas).
    Mask(int width, int height, float unitsPerPixel = 1);

    int Width() const { return _w; }
    int Height() const { return _h; }
    float Scale() const { return _scale; }
    float At(int x, int y) const { return _a[std::size_t(y) * _w + x]; }
    /// The pixels that may be non-zero.
    PixelBox Used() const { return _used; }

    /// Union: each pixel keeps the larger coverage.
    void Add(const Shape& shape, float grow = 0, float softness = 1);
    /// Takes the shape's coverage away.
    void Subtract(const Shape& shape, float grow = 0, float softness = 1);
    /// Keeps only what the shape covers too.
    void Intersect(const Shape& shape, float grow = 0, float softness = 1);
    /// Approximately Gaussian (three box passes) with a spread of about `radius` units.
    void Blur(float radius);
    /// Moves the coverage by whole pixels; what leaves the map is lost.
    void Shift(int dx, int dy);

private:
    void Touch(const PixelBox& box) {
        if (box.IsEmpty()) return;
        if (_used.IsEmpty()) {
            _used = box;
            return;
        }
        _used = {std::min(_used.x0, box.x0), std::min(_used.y0, box.y0), std::max(_used.x1, box.x1),
                 std::max(_used.y1, box.y1)};
    }
    void BoxPass(int half, bool horizontal);

    int _w, _h;
    float _scale;
    std::vector<float> _a;
    PixelBox _used;
};

} // namespace art
