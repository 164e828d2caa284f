/*
 * Describes regions by signed distance: negative inside, zero on the edge, positive outside. A
 * Shape is a handle on a node. The basic nodes compute a distance from geometry, and Grown,
 * Outline, Mapped and Combined wrap other shapes and adjust their answer, so a query walks down a
 * tree. Bounds and Slope are passed up the same tree, and CombinedImpl relies on the bounds to
 * skip work, so a node's box must contain its whole shape. The point builders at the end feed
 * Polygon and Polyline.
 */
#include "game/art/Shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace art {
namespace {

// Stands for infinitely far. It is also the start of an inside-out box that the first union
// replaces.
constexpr float kFar = std::numeric_limits<float>::max();
// The box of an unbounded shape uses this finite size so that arithmetic on it stays finite.
// MapBounds recognises such boxes by it.
constexpr float kHuge = 1e7f;

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 pa = p - a, ba = b - a;
    const float len2 = Dot(ba, ba);
    // h is the position of the nearest point along the segment, held between its ends. For a = (0,
    // 0), b = (10, 0) and p = (13, 4) it is 1, and the distance is 5. A segment of no length falls
    // back to the distance from a.
    const float h = len2 > 0 ? std::clamp(Dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return Length(pa - ba * h);
}

class CircleImpl final : public Shape::Impl {
public:
    CircleImpl(Vec2 c, float r) : _c(c), _r(r) {}
    float Distance(Vec2 p) const override { return Length(p - _c) - _r; }
    Rect Bounds() const override { return {_c.x - _r, _c.y - _r, _c.x + _r, _c.y + _r}; }

private:
    Vec2 _c;
    float _r;
};

class EllipseImpl final : public Shape::Impl {
public:
    // The floor on the radii avoids a division by zero in Distance and Slope.
    EllipseImpl(Vec2 c, Vec2 r) : _c(c), _r{std::max(r.x, 1e-3f), std::max(r.y, 1e-3f)} {}
    float Distance(Vec2 p) const override {
        // First-order estimate f / |grad f|: exact on the edge, good within a few pixels.
        const Vec2 d = p - _c;
        const float k0 = Length({d.x / _r.x, d.y / _r.y});
        const float k1 = Length({d.x / (_r.x * _r.x), d.y / (_r.y * _r.y)});
        // Inside, the true distance never exceeds the smaller radius; the estimate does near
        // the centre, and grows steep there.
        if (k1 <= 0) return -std::min(_r.x, _r.y);
        // Along an axis the estimate is exact: with radii 15 and 11, a point 20 to the right has
        // k0 = 1.333 and k1 = 0.0889, which gives 5.
        return std::max(k0 * (k0 - 1.0f) / k1, -std::min(_r.x, _r.y));
    }
    Rect Bounds() const override { return {_c.x - _r.x, _c.y - _r.y, _c.x + _r.x, _c.y + _r.y}; }
    // Grows as the ellipse gets longer and thinner: radii 15 and 11 give 1.86.
    float Slope() const override { return std::max(_r.x, _r.y) / std::min(_r.x, _r.y) + 0.5f; }

private:
    Vec2 _c, _r;
};

class BoxImpl final : public Shape::Impl {
public:
    BoxImpl(Rect b, float radius)
        : _b(b), _r(std::clamp(radius, 0.0f, std::min(b.Width(), b.Height()) * 0.5f)) {}
    float Distance(Vec2 p) const override {
        const Vec2 c = _b.Centre();
        // The box is shrunk by the corner radius, measured as a sharp box, and the radius taken
        // off again, which rounds the corners and leaves the sides in place.
        const Vec2 half{_b.Width() * 0.5f - _r, _b.Height() * 0.5f - _r};
        const Vec2 q{std::abs(p.x - c.x) - half.x, std::abs(p.y - c.y) - half.y};
        const float outside = Length({std::max(q.x, 0.0f), std::max(q.y, 0.0f)});
        // Outside the inner box the first term is the distance and the second is 0. Inside, the
        // first is 0 and the second is the negative distance to the nearest side.
        return outside + std::min(std::max(q.x, q.y), 0.0f) - _r;
    }
    Rect Bounds() const override { return _b; }

private:
    Rect _b;
    float _r;
};

class PolygonImpl final : public Shape::Impl {
public:
    PolygonImpl(std::vector<Vec2> points, FillRule rule) : _rule(rule) {
        _bounds = {kFar, kFar, -kFar, -kFar};
        for (Vec2 v : points)
            _bounds = Rect::Union(_bounds, {v.x, v.y, v.x, v.y});
        // Fewer than three points enclose nothing. Without edges Distance answers kFar, and the
        // box is reset to match.
        if (points.size() < 3) {
            _bounds = {};
            return;
        }
        // j trails i and starts at the last point, so the first edge stored is the one that closes
        // the polygon.
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Vec2 a = points[j], e = points[i] - points[j];
            const float len2 = Dot(e, e);
            // Repeated points give an edge of no length. The zero here makes Distance treat it as
            // a single point instead of dividing by zero.
            _edges.push_back({a, e, len2 > 0 ? 1.0f / len2 : 0.0f});
        }
    }
    float Distance(Vec2 p) const override {
        if (_edges.empty()) return kFar;
        float best = kFar;
        int winding = 0;
        for (const Edge& edge : _edges) {
            const Vec2 w = p - edge.a;
            const float h = std::clamp(Dot(w, edge.e) * edge.invLen2, 0.0f, 1.0f);
            const Vec2 d = w - edge.e * h;
            // Squares are compared, so one square root after the loop is enough.
            best = std::min(best, Dot(d, d));
            // Winding number: upward edges with p on their left count +1, downward ones -1.
            const bool startBelow = edge.a.y <= p.y, endBelow = edge.a.y + edge.e.y <= p.y;
            if (startBelow != endBelow) {
                const float side = Cross(edge.e, w);
                if (startBelow && side > 0) ++winding;
                if (!startBelow && side < 0) --winding;
            }
        }
        // The rules differ where the outline overlaps itself: a winding of 2 is filled under the
        // nonzero rule and a hole under EvenOdd.
        const bool inside = _rule == FillRule::EvenOdd ? (winding & 1) != 0 : winding != 0;
        const float dist = std::sqrt(best);
        return inside ? -dist : dist;
    }
    Rect Bounds() const override { return _bounds; }

private:
    struct Edge {
        Vec2 a, e;
        float invLen2;
    };
    std::vector<Edge> _edges;
    FillRule _rule;
    Rect _bounds;
};

class PolylineImpl final : public Shape::Impl {
public:
    PolylineImpl(std::vector<Vec2> points, float radius, bool closed)
        : _p(std::move(points)), _r(radius), _closed(closed) {
        _bounds = {kFar, kFar, -kFar, -kFar};
        for (Vec2 v : _p)
            _bounds = Rect::Union(_bounds, Rect{v.x, v.y, v.x, v.y}.Grown(_r));
    }
    float Distance(Vec2 p) const override {
        if (_p.empty()) return kFar;
        // Starting from the first point makes a single point a disc. Taking the radius off the
        // distance to the centre line also gives round ends and joints.
        float best = Length(p - _p[0]);
        for (std::size_t i = 1; i < _p.size(); ++i)
            best = std::min(best, SegmentDistance(p, _p[i - 1], _p[i]));
        // With two points the closing segment would be the one already measured.
        if (_closed && _p.size() > 2) best = std::min(best, SegmentDistance(p, _p.back(), _p[0]));
        return best - _r;
    }
    Rect Bounds() const override { return _p.empty() ? Rect{} : _bounds; }

private:
    std::vector<Vec2> _p;
    float _r;
    bool _closed;
    Rect _bounds;
};

class HalfPlaneImpl final : public Shape::Impl {
public:
    HalfPlaneImpl(Vec2 point, Vec2 outward) : _p(point) {
        const float len = Length(outward);
        // The normal needs unit length for the dot product to be a distance. A zero vector falls
        // back to straight up, which keeps the region below the point.
        _n = len > 0 ? outward / len : Vec2{0, -1};
    }
    float Distance(Vec2 p) const override { return Dot(p - _p, _n); }
    Rect Bounds() const override { return {-kHuge, -kHuge, kHuge, kHuge}; }

private:
    Vec2 _p, _n;
};

class GrownImpl final : public Shape::Impl {
public:
    // A negative amount shrinks the shape but leaves the box as it was: larger than needed, yet
    // still around the shape.
    GrownImpl(Shape s, float by)
        : _s(std::move(s)), _by(by), _bounds(_s.Bounds().Grown(std::max(by, 0.0f))) {}
    float Distance(Vec2 p) const override { return _s.Distance(p) - _by; }
    Rect Bounds() const override { return _bounds; }
    float Slope() const override { return _s.Slope(); }

private:
    Shape _s;
    float _by;
    Rect _bounds;
};

class OutlineImpl final : public Shape::Impl {
public:
    OutlineImpl(Shape s, float width)
        : _s(std::move(s)), _half(width * 0.5f), _bounds(_s.Bounds().Grown(_half)) {}
    // The absolute value makes both sides of the edge positive, so the band is centred on it: a
    // width of 5 covers distances from -2.5 to 2.5.
    float Distance(Vec2 p) const override { return std::abs(_s.Distance(p)) - _half; }
    Rect Bounds() const override { return _bounds; }
    float Slope() const override { return _s.Slope(); }

private:
    Shape _s;
    float _half;
    Rect _bounds;
};

// The shape seen through an affine map: `toLocal` takes a point to the inner shape's space.
class MappedImpl final : public Shape::Impl {
public:
    MappedImpl(Shape s, float m00, float m01, float m10, float m11, Vec2 pivot, Vec2 move,
               float distanceScale)
        : _s(std::move(s)), _m00(m00), _m01(m01), _m10(m10), _m11(m11), _pivot(pivot), _move(move),
          _scale(distanceScale), _bounds(MapBounds()) {}
    float Distance(Vec2 p) const override { return _s.Distance(ToLocal(p)) * _scale; }
    Rect Bounds() const override { return _bounds; }
    float Slope() const override { return _s.Slope(); }

private:
    Rect MapBounds() const {
        const Rect b = _s.Bounds();
        // An unbounded box is returned unmapped, since it already stands for everywhere.
        if (b.Width() > kHuge) return b;
        // Forward map of the corners: invert the 2x2 matrix.
        const float det = _m00 * _m11 - _m01 * _m10;
        Rect out{kFar, kFar, -kFar, -kFar};
        // The result is the upright box around all four mapped corners. A turned shape may not
        // fill it.
        for (Vec2 c : {Vec2{b.x0, b.y0}, Vec2{b.x1, b.y0}, Vec2{b.x0, b.y1}, Vec2{b.x1, b.y1}}) {
            const Vec2 d = c - _pivot;
            const Vec2 q{(_m11 * d.x - _m01 * d.y) / det, (-_m10 * d.x + _m00 * d.y) / det};
            const Vec2 w = q + _pivot + _move;
            out = Rect::Union(out, {w.x, w.y, w.x, w.y});
        }
        return out;
    }
    Vec2 ToLocal(Vec2 p) const {
        // The inverse of the forward map in MapBounds, which applies the matrix about the pivot
        // and then moves. The move therefore comes off first.
        const Vec2 d = p - _move - _pivot;
        return Vec2{_m00 * d.x + _m01 * d.y, _m10 * d.x + _m11 * d.y} + _pivot;
    }
    Shape _s;
    float _m00, _m01, _m10, _m11;
    Vec2 _pivot, _move;
    float _scale;
    Rect _bounds;
};

class SunburstImpl final : public Shape::Impl {
public:
    SunburstImpl(Vec2 c, float radius, int rays, float width, float start)
        : _c(c), _radius(radius), _rays(std::max(rays, 1)),
          _step(6.2831853f / float(std::max(rays, 1))), _half(width * 3.14159265f / 360.0f),
          _start(start * 3.14159265f / 180.0f) {}
    float Distance(Vec2 p) const override {
        const Vec2 d = p - _c;
        const float r = Length(d);
        float a = std::atan2(d.y, d.x) - _start;
        // Leaves an angle within half a step of a ray, so one wedge stands for all of them. With
        // 12 rays the step is 30 degrees and an angle of 50 becomes -10.
        a -= _step * std::round(a / _step);    // angle from the nearest ray's middle
        const float off = std::abs(a) - _half; // > 0 outside the wedge
        // The sine gives the distance to the wedge's straight side, negative inside it. From a
        // right angle on, the nearest point of the wedge is the centre.
        const float edge = off >= 1.5707963f ? r : r * std::sin(off);
        return std::max(edge, r - _radius);
    }
    Rect Bounds() const override { return Rect{_c.x, _c.y, _c.x, _c.y}.Grown(_radius); }

private:
    Vec2 _c;
    float _radius;
    int _rays;
    float _step, _half, _start;
};

enum class Op { Union, Intersect, Subtract };

// The square of how far p lies outside a box (0 inside): the distance to anything in the box
// is at least its root.
float OutsideBox2(Vec2 p, const Rect& r) {
    const float dx = std::max({r.x0 - p.x, 0.0f, p.x - r.x1});
    const float dy = std::max({r.y0 - p.y, 0.0f, p.y - r.y1});
    return dx * dx + dy * dy;
}

// far2 >= v * v for v >= 0: p is at least v from the box.
bool AtLeast(float far2, float v) {
    return v <= 0 || far2 >= v * v;
}

class CombinedImpl final : public Shape::Impl {
public:
    CombinedImpl(Shape a, Shape b, Op op)
        : _a(std::move(a)), _b(std::move(b)), _op(op), _bBounds(_b.Bounds()),
          _slope(std::max(_a.Slope(), _b.Slope())) {
        switch (_op) {
        case Op::Union:
            _bounds = Rect::Union(_a.Bounds(), _bBounds);
            break;
        case Op::Intersect:
            _bounds = Rect::Intersection(_a.Bounds(), _bBounds);
            break;
        default:
            // Cutting can only remove, so the box of a still holds.
            _bounds = _a.Bounds();
            break;
        }
    }
    float Distance(Vec2 p) const override {
        const float da = _a.Distance(p);
        // b is looked at only when p is near its box: the box bounds b's distance from below.
        const float far2 = OutsideBox2(p, _bBounds);
        switch (_op) {
        case Op::Union:
            // With da = 5 and b's box 10 away, b cannot be nearer, so its whole subtree is
            // skipped. Inside a the answer is already negative, and b is skipped there too.
            return AtLeast(far2, da) ? da : std::min(da, _b.Distance(p));
        case Op::Intersect:
            // Far from b the bound itself is a safe, slightly low, estimate.
            return far2 > 64 ? std::max(da, std::sqrt(far2)) : std::max(da, _b.Distance(p));
        default:
            // Here b matters only where -db exceeds da. With da = -5 and b's box 10 away, -db is
            // at most -10, so da stands. Outside a, b cannot change the answer.
            return AtLeast(far2, -da) ? da : std::max(da, -_b.Distance(p));
        }
    }
    Rect Bounds() const override { return _bounds; }
    float Slope() const override { return _slope; }

private:
    Shape _a, _b;
    Op _op;
    Rect _bBounds, _bounds;
    float _slope;
};

} // namespace

float Shape::Distance(Vec2 p) const {
    // A default Shape has no node. It is far from every point and has a default box, and the
    // operations below keep it empty.
    return _impl ? _impl->Distance(p) : kFar;
}
Rect Shape::Bounds() const {
    return _impl ? _impl->Bounds() : Rect{};
}

Shape Shape::Grown(float by) const {
    if (!_impl) return {};
    return Shape(std::make_shared<GrownImpl>(*this, by));
}
Shape Shape::Outline(float width) const {
    if (!_impl) return {};
    return Shape(std::make_shared<OutlineImpl>(*this, width));
}
Shape Shape::Moved(Vec2 by) const {
    if (!_impl) return {};
    return Shape(std::make_shared<MappedImpl>(*this, 1.0f, 0.0f, 0.0f, 1.0f, Vec2{}, by, 1.0f));
}
Shape Shape::Rotated(float degrees, Vec2 pivot) const {
    if (!_impl) return {};
    const float r = degrees * 3.14159265f / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    // The inverse rotation takes screen points back to the shape's own space.
    return Shape(std::make_shared<MappedImpl>(*this, c, s, -s, c, pivot, Vec2{}, 1.0f));
}
Shape Shape::Scaled(Vec2 f, Vec2 pivot) const {
    // A zero factor would flatten the shape and divide by zero, so the result is empty. Negative
    // factors mirror.
    if (!_impl || f.x == 0 || f.y == 0) return {};
    // An uneven scale stretches distances by different amounts, and the smaller factor keeps the
    // answer from being too large. With factors 2 and 3, a local distance of 1 is reported as 2.
    return Shape(std::make_shared<MappedImpl>(*this, 1.0f / f.x, 0.0f, 0.0f, 1.0f / f.y, pivot,
                                              Vec2{}, std::min(std::abs(f.x), std::abs(f.y))));
}

Shape operator|(const Shape& a, const Shape& b) {
    // An empty side adds no node, so a union can be built up from an empty Shape.
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return Shape(std::make_shared<CombinedImpl>(a, b, Op::Union));
}
Shape operator&(const Shape& a, const Shape& b) {
    if (a.IsEmpty() || b.IsEmpty()) return {};
    return Shape(std::make_shared<CombinedImpl>(a, b, Op::Intersect));
}
Shape operator-(const Shape& a, const Shape& b) {
    // Covers both cases: nothing to cut leaves a, and an empty a stays empty.
    if (a.IsEmpty() || b.IsEmpty()) return a;
    return Shape(std::make_shared<CombinedImpl>(a, b, Op::Subtract));
}

Shape Circle(Vec2 centre, float radius) {
    return Shape(std::make_shared<CircleImpl>(centre, radius));
}
Shape Ellipse(Vec2 centre, Vec2 radii) {
    return Shape(std::make_shared<EllipseImpl>(centre, radii));
}
Shape Box(Rect box, float cornerRadius) {
    return Shape(std::make_shared<BoxImpl>(box, cornerRadius));
}
Shape Polygon(std::vector<Vec2> points, FillRule rule) {
    return Shape(std::make_shared<PolygonImpl>(std::move(points), rule));
}
Shape Capsule(Vec2 a, Vec2 b, float radius) {
    return Polyline({a, b}, radius);
}
Shape Polyline(std::vector<Vec2> points, float radius, bool closed) {
    return Shape(std::make_shared<PolylineImpl>(std::move(points), radius, closed));
}
Shape HalfPlane(Vec2 point, Vec2 outward) {
    return Shape(std::make_shared<HalfPlaneImpl>(point, outward));
}

Shape Sunburst(Vec2 centre, float radius, int rays, float widthDegrees, float startDegrees) {
    return Shape(std::make_shared<SunburstImpl>(centre, radius, rays, widthDegrees, startDegrees));
}

std::vector<Vec2> RegularPolygonPoints(Vec2 centre, float radius, int sides, float startDegrees) {
    std::vector<Vec2> out;
    // The first point is not repeated, as Polygon closes the outline itself. With no sides the
    // list is empty.
    for (int i = 0; i < sides; ++i)
        out.push_back(OnCircle(centre, radius, startDegrees + 360.0f * float(i) / float(sides)));
    return out;
}

std::vector<Vec2> StarPoints(Vec2 centre, float outer, float inner, int points,
                             float startDegrees) {
    std::vector<Vec2> out;
    // Even steps lie on the outer radius and odd ones on the inner. Five points give 10 corners,
    // 36 degrees apart.
    for (int i = 0; i < points * 2; ++i)
        out.push_back(OnCircle(centre, i % 2 ? inner : outer,
                               startDegrees + 180.0f * float(i) / float(points)));
    return out;
}

std::vector<Vec2> ArcPoints(Vec2 centre, float radius, float fromDegrees, float toDegrees,
                            int segments) {
    std::vector<Vec2> out;
    // At least one segment, which avoids dividing by zero below. Both ends are included, so n
    // segments give n + 1 points.
    segments = std::max(segments, 1);
    // The chords cut slightly inside the true arc: at radius 36 with steps of 7 degrees, by 36 *
    // (1 - cos 3.5) = 0.07 units.
    for (int i = 0; i <= segments; ++i)
        out.push_back(OnCircle(
            centre, radius, fromDegrees + (toDegrees - fromDegrees) * float(i) / float(segments)));
    return out;
}

std::vector<Vec2> CubicPoints(Vec2 a, Vec2 b, Vec2 c, Vec2 d, int segments) {
    std::vector<Vec2> out;
    segments = std::max(segments, 1);
    for (int i = 0; i <= segments; ++i) {
        const float t = float(i) / float(segments), u = 1 - t;
        // The curve starts at a and ends at d, while b and c only pull on it. At t = 0.5 the
        // weights are 1/8, 3/8, 3/8 and 1/8.
        out.push_back(a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) +
                      d * (t * t * t));
    }
    return out;
}

} // namespace art
