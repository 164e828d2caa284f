/*
 * Turns colours and stops into the premultiplied values that At and ForRow hand out. Gradient
 * sorts the stops and bakes them into a table; Linear and Radial then add the origin and axis that
 * map a point to t. Copies of a gradient share its table.
 */
#include "game/art/Paint.h"

#include <algorithm>

namespace art {
namespace {

std::array<float, 4> Premultiplied(const Color& c) {
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    return {c.r * a, c.g * a, c.b * a, a};
}

} // namespace

Paint::Paint(Color c) : _solid(Premultiplied(c)) {}

Paint Paint::Gradient(Kind kind, std::vector<ColorStop> stops) {
    // The result is a solid paint without a table, which is why Linear and Radial return early on
    // Solid.
    if (stops.empty()) return Paint(kClear);
    // A stable sort keeps stops at the same position in the order given, so such a pair makes a
    // hard step.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const ColorStop& a, const ColorStop& b) { return a.at < b.at; });
    // Stops mix in premultiplied colour, so a fade to transparent keeps its hue.
    auto table = std::make_shared<Table>();
    std::size_t next = 0;
    for (int i = 0; i < kSteps; ++i) {
        const float t = float(i) / float(kSteps - 1);
        // t only rises, so the search never goes back. With stops at 0, 0.45 and 1, t = 0.6 lies
        // between the last two at u = 0.15 / 0.55 = 0.27.
        while (next < stops.size() && stops[next].at < t)
            ++next;
        std::array<float, 4> c;
        if (next == 0) {
            c = Premultiplied(stops.front().color);
        } else if (next == stops.size()) {
            c = Premultiplied(stops.back().color);
        } else {
            const auto a = Premultiplied(stops[next - 1].color);
            const auto b = Premultiplied(stops[next].color);
            const float span = stops[next].at - stops[next - 1].at;
            const float u = span > 0 ? (t - stops[next - 1].at) / span : 1.0f;
            for (int k = 0; k < 4; ++k)
                c[std::size_t(k)] = a[std::size_t(k)] + (b[std::size_t(k)] - a[std::size_t(k)]) * u;
        }
        (*table)[std::size_t(i)] = c;
    }
    Paint p;
    p._kind = kind;
    p._table = std::move(table);
    return p;
}

Paint Paint::Linear(Vec2 from, Vec2 to, std::vector<ColorStop> stops) {
    Paint p = Gradient(Kind::Linear, std::move(stops));
    if (p._kind == Kind::Solid) return p;
    p._from = from;
    const Vec2 d = to - from;
    const float len2 = Dot(d, d);
    // Dividing by the squared length makes the dot product run from 0 to 1. From (0, 16) to (0,
    // 112) the axis is (0, 1 / 96), so y = 64 gives 0.5. Equal end points give t = 0 everywhere.
    p._axis = len2 > 0 ? d / len2 : Vec2{};
    return p;
}

Paint Paint::Linear(Vec2 from, Vec2 to, Color a, Color b) {
    return Linear(from, to, {{0, a}, {1, b}});
}

Paint Paint::Radial(Vec2 centre, Vec2 radii, std::vector<ColorStop> stops) {
    Paint p = Gradient(Kind::Radial, std::move(stops));
    if (p._kind == Kind::Solid) return p;
    p._from = centre;
    // A radius of zero or less drops that direction from the distance.
    p._axis = {radii.x > 0 ? 1 / radii.x : 0, radii.y > 0 ? 1 / radii.y : 0};
    return p;
}

Paint Paint::Radial(Vec2 centre, float radius, Color inner, Color outer) {
    return Radial(centre, {radius, radius}, {{0, inner}, {1, outer}});
}

} // namespace art
