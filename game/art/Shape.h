#pragma once
// Regions for the rasterizer, each given by a signed distance in pixels (negative inside) and a
// bounding box. Shapes are values: cheap to copy, combined with | (union), & (intersection) and
// - (difference), and the distance lets a fill grow, shrink, outline or soften any of them.
#include "game/art/Geometry.h"

#include <memory>
#include <vector>

namespace art {

enum class FillRule { NonZero, EvenOdd };

class Shape {
public:
    class Impl {
    public:
        virtual ~Impl() = default;
        virtual float Distance(Vec2 p) const = 0;
        virtual Rect Bounds() const = 0;
        /// A bound on how fast the distance changes as the point moves: 1 for exact distances.
        virtual float Slope() const { return 1; }
    };

    /// The empty shape: nothing is inside.
    Shape() = default;
    explicit Shape(std::shared_ptr<const Impl> impl) : _impl(std::move(impl)) {}

    /// Signed distance from `p` to the edge; exact for the primitives, a close estimate (right
    /// sign, never far off near the edge) for combinations and stretched shapes.
    float Distance(Vec2 p) const;
    /// A box holding every point at distance <= 0.
    Rect Bounds() const;
    bool IsEmpty() const { return !_impl; }
    /// |d(p) - d(q)| <= Slope() * |p - q|, so a fill may step over runs of pixels that are
    /// surely inside or outside. 1 for exact distances, more for stretched estimates.
    float Slope() const { return _impl ? _impl->Slope() : 1.0f; }

    /// Pushed out by `by` pixels (in when negative); outer corners come out rounded.
    Shape Grown(float by) const;
    /// The band of `width` pixels centred on the edge.
    Shape Outline(float width) const;
    Shape Moved(Vec2 by) const;
    /// Turned clockwise (on screen) by `degrees` about `pivot`.
    Shape Rotated(float degrees, Vec2 pivot) const;
    /// Stretched by `factors` about `pivot`.
    Shape Scaled(Vec2 factors, Vec2 pivot) const;

    friend Shape operator|(const Shape& a, const Shape& b);
    friend Shape operator&(const Shape& a, const Shape& b);
    friend Shape operator-(const Shape& a, const Shape& b);

private:
    std::shared_ptr<const Impl> _impl;
};

Shape Circle(Vec2 centre, float radius);
Shape Ellipse(Vec2 centre, Vec2 radii);
/// A box with corners rounded by `cornerRadius` (clamped to half the shorter side).
Shape Box(Rect box, float cornerRadius = 0);
/// A closed polygon; edges may cross, `rule` decides what is inside.
Shape Polygon(std::vector<Vec2> points, FillRule rule = FillRule::NonZero);
/// A segment with round caps, `radius` being half the line width.
Shape Capsule(Vec2 a, Vec2 b, float radius);
/// A line through `points` with round caps and joins, `radius` being half its width.
Shape Polyline(std::vector<Vec2> points, float radius, bool closed = false);
/// Everything on the side of the line through `point` away from `outward`; for clipping.
Shape HalfPlane(Vec2 point, Vec2 outward);
/// `rays` wedges from `centre` out to `radius`, each `widthDegrees` wide, the first centred on
/// `startDegrees`.
Shape Sunburst(Vec2 centre, float radius, int rays, float widthDegrees, float startDegrees = 0);

// Outlines to build polygons and polylines from.
std::vector<Vec2> RegularPolygonPoints(Vec2 centre, float radius, int sides, float startDegrees);
/// `points` tips at `outer`, the notches between them at `inner`; the first tip at startDegrees.
std::vector<Vec2> StarPoints(Vec2 centre, float outer, float inner, int points, float startDegrees);
/// From `fromDegrees` to `toDegrees` (either direction), both ends included.
std::vector<Vec2> ArcPoints(Vec2 centre, float radius, float fromDegrees, float toDegrees,
                            int segments);
/// A cubic Bezier from a to d, both ends included.
std::vector<Vec2> CubicPoints(Vec2 a, Vec2 b, Vec2 c, Vec2 d, int segments);

} // namespace art
