/*
 * Writes text as thick lines along the glyphs' centre lines, with no font file. LayoutText turns
 * each character into strokes in drawing units, LayoutTextCentred shifts them about a point, and
 * DrawText paints them. For painting, TextField first stores each nearby pixel's distance to the
 * closest stroke; shadow, outline and fill are then different thresholds on that one distance. A
 * caller may also change the strokes of a layout before passing it to DrawText.
 */
#include "game/art/StrokeFont.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace art {
namespace {

// Glyphs live in a box 10 units tall (y down), as wide as `width`.
struct Glyph {
    float width = 0;
    // Each inner list is one pen line whose neighbouring points are joined by straight segments; a
    // list with a single point is a round dot.
    std::vector<std::vector<Vec2>> strokes;
};

// Angles are in degrees and, as y points down, grow clockwise on screen: 0 is right, 90 the
// bottom, 180 left, 270 the top. With `from` above `to` the arc runs the other way, and a sweep
// may pass 360. Gives 17 points, both ends included.
std::vector<Vec2> Arc(Vec2 c, Vec2 r, float from, float to) {
    std::vector<Vec2> out;
    const int segments = 16;
    for (int i = 0; i <= segments; ++i) {
        const float a = (from + (to - from) * float(i) / float(segments)) * 3.14159265f / 180.0f;
        out.push_back({c.x + r.x * std::cos(a), c.y + r.y * std::sin(a)});
    }
    return out;
}

// Drawn as one line, the end of `a` is linked to the start of `b` by a straight segment, so glyphs
// get some of their straight sides from this.
std::vector<Vec2> Join(std::vector<Vec2> a, const std::vector<Vec2>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

using Line = std::vector<Vec2>;

Glyph Make(char c) {
    switch (c) {
    case '0':
        return {6,
                {Join(Arc({3, 3}, {3, 3}, 180, 360), Arc({3, 7}, {3, 3}, 0, 180)),
                 Line{{0, 3}, {0, 7}}}};
    case '1':
        return {5, {Line{{0.5f, 2.2f}, {3, 0}, {3, 10}}, Line{{0.5f, 10}, {5, 10}}}};
    case '2':
        return {6, {Join(Arc({3, 3}, {3, 3}, 190, 385), Line{{0, 10}, {6, 10}})}};
    // 450 degrees is the bottom of the upper bowl and 270 the top of the lower one, both at (3,
    // 5), so the bowls meet without a gap.
    case '3':
        return {
            6, {Join(Arc({3, 2.5f}, {2.7f, 2.5f}, 200, 450), Arc({3, 7.5f}, {3, 2.5f}, 270, 520))}};
    case '4':
        return {6, {Line{{4.6f, 10}, {4.6f, 0}, {0, 7}, {6, 7}}}};
    case '5':
        return {6, {Join(Line{{5.6f, 0}, {1, 0}, {0.6f, 4.8f}}, Arc({3, 7}, {3, 3}, 225, 520))}};
    case '6':
        return {6, {Arc({6, 7}, {6, 7}, 250, 180), Arc({3, 7}, {3, 3}, 180, 540)}};
    case '7':
        return {6, {Line{{0, 0}, {6, 0}, {2, 10}}}};
    case '8':
        return {6, {Arc({3, 2.6f}, {2.5f, 2.6f}, 0, 360), Arc({3, 7.3f}, {3, 2.7f}, 0, 360)}};
    case '9':
        return {6, {Arc({3, 3}, {3, 3}, 0, 360), Arc({0, 3}, {6, 7}, 0, 70)}};
    case '-':
        return {5, {Line{{0.5f, 5.5f}, {4.5f, 5.5f}}}};
    case '+':
        return {6, {Line{{0, 5.5f}, {6, 5.5f}}, Line{{3, 2.5f}, {3, 8.5f}}}};
    case '!':
        return {1, {Line{{0.5f, 0}, {0.5f, 6.6f}}, Line{{0.5f, 9.8f}}}};
    case '.':
        return {1, {Line{{0.5f, 9.8f}}}};
    case 'A':
        return {6.4f, {Line{{0, 10}, {3.2f, 0}, {6.4f, 10}}, Line{{1.2f, 6.6f}, {5.2f, 6.6f}}}};
    case 'B':
        return {
            6,
            {Join(Line{{3, 5}, {0, 5}, {0, 0}, {3, 0}}, Arc({3, 2.5f}, {2.5f, 2.5f}, 270, 450)),
             Join(Line{{0, 5}, {0, 10}, {3.3f, 10}}, Arc({3.3f, 7.5f}, {2.7f, 2.5f}, 90, -90))}};
    // Runs backwards from 318 to 42 through the left side, which leaves the 84 degrees on the
    // right open.
    case 'C':
        return {6.5f, {Arc({3.6f, 5}, {3.6f, 5}, 318, 42)}};
    case 'D':
        return {
            6.5f,
            {Join(Line{{2.5f, 0}, {0, 0}, {0, 10}, {2.5f, 10}}, Arc({2.5f, 5}, {4, 5}, 90, -90))}};
    case 'E':
        return {5.5f, {Line{{5.5f, 0}, {0, 0}, {0, 10}, {5.5f, 10}}, Line{{0, 5}, {4.3f, 5}}}};
    case 'F':
        return {5.5f, {Line{{5.5f, 0}, {0, 0}, {0, 10}}, Line{{0, 5}, {4.3f, 5}}}};
    case 'G':
        return {6.6f, {Join(Arc({3.6f, 5}, {3.6f, 5}, 318, 30), Line{{6.6f, 5.6f}, {4, 5.6f}})}};
    case 'H':
        return {6, {Line{{0, 0}, {0, 10}}, Line{{6, 0}, {6, 10}}, Line{{0, 5}, {6, 5}}}};
    case 'I':
        return {1, {Line{{0.5f, 0}, {0.5f, 10}}}};
    case 'J':
        return {5, {Join(Line{{5, 0}, {5, 7.5f}}, Arc({2.5f, 7.5f}, {2.5f, 2.5f}, 0, 180))}};
    case 'K':
        return {6,
                {Line{{0, 0}, {0, 10}}, Line{{5.6f, 0}, {0, 6.2f}}, Line{{1.9f, 4.2f}, {6, 10}}}};
    case 'L':
        return {5.5f, {Line{{0, 0}, {0, 10}, {5.5f, 10}}}};
    case 'M':
        return {7.5f, {Line{{0, 10}, {0, 0}, {3.75f, 7}, {7.5f, 0}, {7.5f, 10}}}};
    case 'N':
        return {6, {Line{{0, 10}, {0, 0}, {6, 10}, {6, 0}}}};
    case 'O':
        return {7, {Arc({3.5f, 5}, {3.5f, 5}, 0, 360)}};
    case 'P':
        return {6,
                {Join(Line{{0, 10}, {0, 0}, {3.3f, 0}},
                      Join(Arc({3.3f, 2.75f}, {2.7f, 2.75f}, 270, 450), Line{{0, 5.5f}}))}};
    case 'Q':
        return {7, {Arc({3.5f, 5}, {3.5f, 5}, 0, 360), Line{{4.2f, 7.2f}, {7, 10.4f}}}};
    case 'R':
        return {6,
                {Join(Line{{0, 10}, {0, 0}, {3.3f, 0}},
                      Join(Arc({3.3f, 2.75f}, {2.7f, 2.75f}, 270, 450), Line{{0, 5.5f}})),
                 Line{{3, 5.5f}, {6, 10}}}};
    // The upper arc runs anticlockwise down to (3, 5), where the lower one sets off clockwise;
    // that change of direction makes the bend.
    case 'S':
        return {6,
                {Join(Arc({3, 2.5f}, {2.8f, 2.5f}, 335, 90), Arc({3, 7.5f}, {3, 2.5f}, 270, 520))}};
    case 'T':
        return {6, {Line{{0, 0}, {6, 0}}, Line{{3, 0}, {3, 10}}}};
    case 'U':
        return {6, {Join(Line{{0, 0}, {0, 7}}, Join(Arc({3, 7}, {3, 3}, 180, 0), Line{{6, 0}}))}};
    case 'V':
        return {6.4f, {Line{{0, 0}, {3.2f, 10}, {6.4f, 0}}}};
    case 'W':
        return {8.5f, {Line{{0, 0}, {2.1f, 10}, {4.25f, 2.5f}, {6.4f, 10}, {8.5f, 0}}}};
    case 'X':
        return {6, {Line{{0, 0}, {6, 10}}, Line{{6, 0}, {0, 10}}}};
    case 'Y':
        return {6.4f, {Line{{0, 0}, {3.2f, 5.2f}, {6.4f, 0}}, Line{{3.2f, 5.2f}, {3.2f, 10}}}};
    case 'Z':
        return {6, {Line{{0, 0}, {6, 0}, {0, 10}, {6, 10}}}};
    // Any character without a case, the space included, is a blank 4 units wide. Text is read byte
    // by byte, so a two-byte UTF-8 letter leaves two such blanks.
    default:
        return {4, {}};
    }
}

constexpr float kGap = 3.2f; // between glyphs, in glyph units

} // namespace

// Walks a pen along the text in glyph units and scales by `unit`. For capHeight 20 a unit is 2, so
// in "IT" the T starts at 1 + 3.2 = 4.2 units, 8.4 from the origin. The bounds cover the centre
// lines only, without the stroke width.
TextLayout LayoutText(std::string_view text, float capHeight, Vec2 origin, float slant) {
    TextLayout out;
    const float unit = capHeight / 10.0f;
    float penX = 0;
    bool first = true;
    Rect bounds{1e9f, 1e9f, -1e9f, -1e9f};
    for (char ch : text) {
        const Glyph g = Make(char(std::toupper(static_cast<unsigned char>(ch))));
        if (!first) penX += kGap;
        first = false;
        for (const auto& line : g.strokes) {
            std::vector<Vec2> placed;
            for (Vec2 p : line) {
                // Slant pushes a point right by its height above the baseline at y = 10, so the
                // feet stay put; with slant 0.2 and unit 2 the top moves 10 * 0.2 * 2 = 4.
                const Vec2 q{origin.x + (penX + p.x + (10 - p.y) * slant) * unit,
                             origin.y + p.y * unit};
                placed.push_back(q);
                bounds = Rect::Union(bounds, {q.x, q.y, q.x, q.y});
            }
            out.strokes.push_back(std::move(placed));
        }
        penX += g.width;
    }
    // Empty or all-blank text would leave the inverted starting box, so it gets a zero-sized one
    // at the origin.
    out.bounds = out.strokes.empty() ? Rect{origin.x, origin.y, origin.x, origin.y} : bounds;
    return out;
}

// Centres what is visible, not the pen's travel: blanks at either end add no points and so do not
// shift the text.
TextLayout LayoutTextCentred(std::string_view text, float capHeight, Vec2 centre, float slant) {
    TextLayout layout = LayoutText(text, capHeight, {0, 0}, slant);
    const Vec2 move = centre - layout.bounds.Centre();
    for (auto& line : layout.strokes)
        for (Vec2& p : line)
            p = p + move;
    // DrawText takes its gradient from the bounds, so they must move with the strokes.
    layout.bounds = layout.bounds.Moved(move);
    return layout;
}

void DrawText(Canvas& canvas, std::string_view text, Vec2 centre, const TextStyle& style) {
    DrawText(canvas, LayoutTextCentred(text, style.capHeight, centre, style.slant), style);
}

namespace {

// Distance (in drawing units) from each pixel near the text to the nearest centre line, worked
// out once for the shadow, the outline and the fill. Far pixels keep `reach`.
class TextField {
public:
    TextField(const Canvas& canvas, const TextLayout& layout, float reach)
        : _scale(canvas.Scale()), _reach(reach) {
        const float inv = 1.0f / _scale;
        // From the strokes themselves: a caller may have bent them after the layout.
        Rect bounds{1e9f, 1e9f, -1e9f, -1e9f};
        for (const auto& line : layout.strokes)
            for (Vec2 p : line)
                bounds = Rect::Union(bounds, {p.x, p.y, p.x, p.y});
        _box = PixelsOf(bounds.Grown(reach + _scale).Times(inv), canvas.Width(), canvas.Height());
        _w = std::max(_box.x1 - _box.x0, 0);
        // Squared distances while the segments are added (no root per pixel and segment,
        // and no step that waits on one: the inner loop runs at full speed), roots at the end.
        _d.assign(std::size_t(_w) * std::max(_box.y1 - _box.y0, 0), reach * reach);
        for (const auto& line : layout.strokes) {
            if (line.size() == 1) Add(line[0], line[0]);
            for (std::size_t i = 0; i + 1 < line.size(); ++i)
                Add(line[i], line[i + 1]);
        }
        for (float& v : _d)
            v = std::sqrt(v);
    }

    PixelBox Box() const { return _box; }
    float At(int x, int y) const {
        if (x < _box.x0 || y < _box.y0 || x >= _box.x1 || y >= _box.y1) return _reach;
        return _d[std::size_t(y - _box.y0) * _w + (x - _box.x0)];
    }

private:
    // Every pixel within reach of the segment's box learns its squared distance to it.
    void Add(Vec2 a, Vec2 b) {
        const float inv = 1.0f / _scale;
        const Vec2 e = b - a;
        const float len2 = Dot(e, e);
        // Zero for a dot, which makes h 0 below and measures from `a` without dividing by zero.
        const float invLen2 = len2 > 0 ? 1.0f / len2 : 0.0f;
        const Rect r =
            Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}
                .Grown(_reach + _scale)
                .Times(inv);
        const int x0 = std::max(int(std::floor(r.x0)), _box.x0);
        const int x1 = std::min(int(std::ceil(r.x1)), _box.x1);
        const int y0 = std::max(int(std::floor(r.y0)), _box.y0);
        const int y1 = std::min(int(std::ceil(r.y1)), _box.y1);
        for (int y = y0; y < y1; ++y) {
            const float wy = (float(y) + 0.5f) * _scale - a.y;
            float* row = &_d[std::size_t(y - _box.y0) * _w - std::size_t(_box.x0)];
            for (int x = x0; x < x1; ++x) {
                const float wx = (float(x) + 0.5f) * _scale - a.x;
                // How far along the segment the nearest point lies; the clamp is what makes the
                // ends round. From (0, 0) to (10, 0), a pixel centre at (13, 4) gets h = 1, so dx
                // = 3, dy = 4 and 25 is stored, which the final root turns into 5.
                const float h = std::clamp((wx * e.x + wy * e.y) * invLen2, 0.0f, 1.0f);
                const float dx = wx - e.x * h, dy = wy - e.y * h;
                // Keeping the minimum merges overlapping strokes into one shape, so joins and
                // crossings are not painted twice.
                row[x] = std::min(row[x], dx * dx + dy * dy);
            }
        }
    }

    float _scale, _reach;
    PixelBox _box;
    int _w = 0;
    std::vector<float> _d;
};

} // namespace

void DrawText(Canvas& canvas, const TextLayout& layout, const TextStyle& style) {
    const float scale = canvas.Scale();
    // The bounds stop at the centre lines; half a stroke more makes the gradient span the painted
    // height.
    const float top = layout.bounds.y0 - style.strokeWidth * 0.5f;
    const float bottom = layout.bounds.y1 + style.strokeWidth * 0.5f;
    const float inner = style.strokeWidth * 0.5f;
    const float outer = inner + std::max(style.outlineWidth, 0.0f);
    const bool shadow = style.shadowOffset > 0 && style.shadow.a > 0;
    const float shadowSoft = std::max(style.shadowOffset + 1.0f, scale);
    // The reach must lie beyond the point where each layer has faded out, so that a pixel answered
    // with the plain reach gets no coverage.
    const TextField field(canvas, layout, outer + (shadow ? shadowSoft : 0) + scale);
    // Whole pixels, so that the shadow can reuse the same field by row: an offset of 3 at scale
    // 0.5 is 6 rows.
    const int dy = shadow ? int(std::lround(style.shadowOffset / scale)) : 0;
    const Paint fill = Paint::Linear({0, top}, {0, bottom}, style.fillTop, style.fillBottom);
    const Paint outline(style.outline), shade(style.shadow);
    const PixelBox box = field.Box();
    // One pass: shadow, outline and fill of each pixel in turn.
    for (int y = box.y0; y < std::min(box.y1 + dy, canvas.Height()); ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            if (shadow) {
                const float c = 0.5f - (field.At(x, y - dy) - outer) / shadowSoft;
                if (c > 0) canvas.Put(x, y, shade, std::min(c, 1.0f));
            }
            const float d = field.At(x, y);
            if (style.outlineWidth > 0) {
                // Fades over one pixel centred on the edge: with outer 4 and scale 0.5, coverage
                // is full at distance 3.75, half at 4 and none at 4.25. The outline also lies
                // beneath the fill, so no gap shows between the two.
                const float c = 0.5f - (d - outer) / scale;
                if (c > 0) canvas.Put(x, y, outline, std::min(c, 1.0f));
            }
            const float c = 0.5f - (d - inner) / scale;
            if (c > 0) canvas.Put(x, y, fill, std::min(c, 1.0f));
        }
}

} // namespace art
