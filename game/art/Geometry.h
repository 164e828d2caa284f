#pragma once
// Points, boxes and colours of the art rasterizer. Coordinates are pixels, y down, and a pixel's
// centre is at (x + 0.5, y + 0.5).
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace art {

struct Vec2 {
    float x = 0, y = 0;

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
    friend Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
    friend bool operator==(Vec2, Vec2) = default;
};

inline float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
inline float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
inline float Length(Vec2 a) {
    return std::sqrt(Dot(a, a));
}
/// The point at `degrees` on a circle; 0 is to the right, 90 is down (screen y).
inline Vec2 OnCircle(Vec2 centre, float radius, float degrees) {
    const float r = degrees * 3.14159265f / 180.0f;
    return {centre.x + radius * std::cos(r), centre.y + radius * std::sin(r)};
}
/// `p` turned by `degrees` (clockwise on screen) about `pivot`.
inline Vec2 Rotate(Vec2 p, float degrees, Vec2 pivot) {
    const float r = degrees * 3.14159265f / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    const Vec2 d = p - pivot;
    return {pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c};
}

/// A picture's size in pixels.
struct PixelSize {
    int width = 0, height = 0;
    friend bool operator==(PixelSize, PixelSize) = default;
};

/// Axis-aligned box [x0, x1) x [y0, y1).
struct Rect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    static Rect Sized(float x, float y, float w, float h) { return {x, y, x + w, y + h}; }
    float Width() const { return x1 - x0; }
    float Height() const { return y1 - y0; }
    Vec2 Centre() const { return {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}; }
    Rect Grown(float by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
    Rect Moved(Vec2 d) const { return {x0 + d.x, y0 + d.y, x1 + d.x, y1 + d.y}; }
    Rect Times(float s) const { return {x0 * s, y0 * s, x1 * s, y1 * s}; }
    bool IsEmpty() const { return !(x1 > x0 && y1 > y0); }
    static Rect Union(const Rect& a, const Rect& b) {
        return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                std::max(a.y1, b.y1)};
    }
    static Rect Intersection(const Rect& a, const Rect& b) {
        return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
                std::min(a.y1, b.y1)};
    }
};

/// Straight-alpha colour, channels 0..1 (the four floats r, g, b, a of an effect tint).
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    /// From 0xRRGGBB.
    static constexpr Color Hex(std::uint32_t rgb, float alpha = 1) {
        return {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f,
                float(rgb & 0xff) / 255.0f, alpha};
    }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    friend bool operator==(const Color&, const Color&) = default;
};

/// Linear mix of every channel, t = 0 gives a.
inline Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
/// `top` laid over `bottom`, both straight alpha.
inline Color Over(const Color& top, const Color& bottom) {
    const float a = top.a + bottom.a * (1 - top.a);
    if (a <= 0) return {0, 0, 0, 0};
    auto mix = [&](float t, float b) { return (t * top.a + b * bottom.a * (1 - top.a)) / a; };
    return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), a};
}
inline Color Lighter(const Color& c, float t) {
    return Mix(c, Color{1, 1, 1, c.a}, t);
}
inline Color Darker(const Color& c, float t) {
    return Mix(c, Color{0, 0, 0, c.a}, t);
}

inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};
inline constexpr Color kClear{0, 0, 0, 0};

} // namespace art
