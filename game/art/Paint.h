#pragma once
// What a fill puts down: one colour or a linear or radial gradient.
#include "game/art/Geometry.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace art {

struct ColorStop {
    float at; // 0..1 along the gradient
    Color color;
};

class Paint {
public:
    /// A solid colour; implicit so that a Color can be passed where a Paint is expected.
    Paint(Color c); // NOLINT(google-explicit-constructor)

    /// From `from` (t = 0) to `to` (t = 1), constant beyond both ends.
    static Paint Linear(Vec2 from, Vec2 to, std::vector<ColorStop> stops);
    static Paint Linear(Vec2 from, Vec2 to, Color a, Color b);
    /// Elliptical: t = 0 at `centre`, 1 at `radii` away.
    static Paint Radial(Vec2 centre, Vec2 radii, std::vector<ColorStop> stops);
    static Paint Radial(Vec2 centre, float radius, Color inner, Color outer);

    /// The premultiplied colour at `p` (r, g, b already multiplied by a).
    const std::array<float, 4>& At(Vec2 p) const {
        if (_kind == Kind::Solid) return _solid;
        if (_kind == Kind::Linear)
            return Lookup((p.x - _from.x) * _axis.x + (p.y - _from.y) * _axis.y);
        const float dx = (p.x - _from.x) * _axis.x, dy = (p.y - _from.y) * _axis.y;
        return Lookup(std::sqrt(dx * dx + dy * dy));
    }

    /// f(i, colour) for the points start + (i * step, 0), i = 0 .. n - 1: a row of pixels,
    /// cheaper than n calls of At.
    template <class F> void ForRow(Vec2 start, float step, int n, F&& f) const {
        switch (_kind) {
        case Kind::Solid:
            for (int i = 0; i < n; ++i)
                f(i, _solid);
            break;
        case Kind::Linear: {
            float t = (start.x - _from.x) * _axis.x + (start.y - _from.y) * _axis.y;
            const float dt = step * _axis.x;
            if (dt == 0) {
                // A vertical gradient is one colour along a row (the usual case), kept in a
                // local so that the loop runs like a solid fill.
                const std::array<float, 4> c = Lookup(t);
                for (int i = 0; i < n; ++i)
                    f(i, c);
                break;
            }
            for (int i = 0; i < n; ++i, t += dt)
                f(i, Lookup(t));
            break;
        }
        case Kind::Radial: {
            const float dy = (start.y - _from.y) * _axis.y;
            const float dy2 = dy * dy;
            float dx = (start.x - _from.x) * _axis.x;
            const float ddx = step * _axis.x;
            for (int i = 0; i < n; ++i, dx += ddx)
                f(i, Lookup(std::sqrt(dx * dx + dy2)));
            break;
        }
        }
    }
    bool IsSolid() const { return _kind == Kind::Solid; }

private:
    enum class Kind { Solid, Linear, Radial };
    const std::array<float, 4>& Lookup(float t) const {
        const float i = std::clamp(t, 0.0f, 1.0f) * float(kSteps - 1) + 0.5f;
        return (*_table)[std::size_t(i)];
    }
    // Gradients are looked up in a table: fills call At() for every pixel.
    static constexpr int kSteps = 1024;
    using Table = std::array<std::array<float, 4>, kSteps>;
    Paint() = default;
    static Paint Gradient(Kind kind, std::vector<ColorStop> stops);

    Kind _kind = Kind::Solid;
    std::array<float, 4> _solid{};
    std::shared_ptr<const Table> _table;
    Vec2 _from; // linear: start; radial: centre
    Vec2 _axis; // linear: (to - from) / |to - from|^2; radial: 1 / radii
};

} // namespace art
