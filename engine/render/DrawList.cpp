/*
 * Records a frame's drawing as commands over shared buffers. Shapes and sprites end in Quad or
 * Triangles, which append vertices and indices before PushGeometry stores the index range; Text
 * stores a copy of its string instead. Each command also takes the current source and the
 * innermost clip, so both must be set before the call they are meant for. SortedOrder then gives
 * the order to draw in, and Clear empties the buffers together because commands refer to them by
 * index.
 */
#include "engine/render/DrawList.h"

#include "engine/core/Log.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TextureStore.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace engine {

namespace {
// Geometry is built y up; Screen space is y down.
Vec2 ToSpace(DrawSpace space, Vec2 p) {
    // Flipping after the rotation keeps up and counter-clockwise the same to the eye in every
    // space: local (0, 1) becomes (0, -1), which is still up on a y-down screen.
    return space != DrawSpace::World ? Vec2{p.x, -p.y} : p;
}
} // namespace

DrawList::DrawList(const TextureStore* textures, TextRenderer* text)
    : _textures(textures), _text(text) {}

void DrawList::Clear() {
    _commands.clear();
    _vertices.clear();
    _indices.clear();
    _texts.clear();
    _clips.clear();
    _clipStack.clear();
    _worldClip = {};
    _source = 0;
}

void DrawList::PushGeometry(const DrawLayer& layer, TextureId texture, BlendMode blend,
                            std::uint32_t firstIndex, std::uint32_t indexCount) {
    Command c;
    c.kind = Kind::Geometry;
    c.space = layer.space;
    c.blend = blend;
    c.layer = layer.layer;
    c.order = layer.order;
    c.source = _source;
    // The position in _commands, unique within the list, so it can settle ties in SortedOrder.
    c.sequence = static_cast<std::uint32_t>(_commands.size());
    c.texture = texture;
    // An index into _clips; -1 means no clip was pushed.
    c.clip = _clipStack.empty() ? -1 : _clipStack.back();
    c.first = firstIndex;
    c.count = indexCount;
    _commands.push_back(c);
}

void DrawList::Quad(const DrawLayer& layer, const Vec2 (&corners)[4], Color color,
                    TextureId texture, RectF uv, BlendMode blend) {
    // Indices are relative to the whole vertex buffer, so a second quad after one of 4 vertices
    // uses 7, 6, 5, 7, 5, 4.
    const int base = static_cast<int>(_vertices.size());
    const float u0 = uv.x, u1 = uv.x + uv.w, v0 = uv.y, v1 = uv.y + uv.h;
    // Corners run bottom-left, bottom-right, top-right, top-left. Texture v grows downward, so the
    // bottom corners take v1.
    _vertices.push_back({corners[0], color, {u0, v1}});
    _vertices.push_back({corners[1], color, {u1, v1}});
    _vertices.push_back({corners[2], color, {u1, v0}});
    _vertices.push_back({corners[3], color, {u0, v0}});
    const auto first = static_cast<std::uint32_t>(_indices.size());
    // Top-left, top-right, bottom-right; top-left, bottom-right, bottom-left: the software
    // renderer recognises an upright quad in this order and copies it as a rectangle (faster,
    // and exact where its triangle sampler is half a texel off).
    for (int i : {3, 2, 1, 3, 1, 0})
        _indices.push_back(base + i);
    PushGeometry(layer, texture, blend, first, 6);
}

void DrawList::Rect(const DrawLayer& layer, Vec2 center, Vec2 size, float rotation, Color color,
                    BlendMode blend) {
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    const Vec2 local[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    Vec2 corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = center + ToSpace(layer.space, Rotate(local[i], rotation));
    Quad(layer, corners, color, 0, {0, 0, 1, 1}, blend);
}

RectF DrawList::SpriteUv(const Sprite& sprite) const {
    const int w = _textures ? _textures->Width(sprite.texture) : 0;
    const int h = _textures ? _textures->Height(sprite.texture) : 0;
    // Without a known texture size the uv covers the whole texture. Otherwise a rect of {25, 10,
    // 50, 20} in a 100 by 50 texture gives {0.25, 0.2, 0.5, 0.4}.
    if (w <= 0 || h <= 0 || sprite.rect.Empty()) return {0, 0, 1, 1};
    return {float(sprite.rect.x) / w, float(sprite.rect.y) / h, float(sprite.rect.w) / w,
            float(sprite.rect.h) / h};
}

void DrawList::SpriteAt(const DrawLayer& layer, const Sprite& sprite, Vec2 position, float rotation,
                        Vec2 scale, Color tint, bool flipX, bool flipY, BlendMode blend) {
    if (!sprite.Valid()) return;
    // World space uses the sprite's world size, other spaces one unit per texture pixel, both
    // before `scale`.
    const Vec2 size = layer.space == DrawSpace::World
                          ? sprite.WorldSize()
                          : Vec2{float(sprite.rect.w), float(sprite.rect.h)};
    const float w = size.x * scale.x, h = size.y * scale.y;
    float x0 = -sprite.pivot.x * w, x1 = (1 - sprite.pivot.x) * w;
    float y0 = -sprite.pivot.y * h, y1 = (1 - sprite.pivot.y) * h;
    // A flip mirrors about the pivot. The quad stays upright and its uv turns round instead,
    // so that the software renderer still sees an upright rectangle.
    RectF uv = SpriteUv(sprite);
    // With pivot 0.25 and width 4 the quad spans -1 to 3; swapping and negating make it -3 to 1,
    // with x0 still the smaller for a positive width. The negative uv width then reads the texture
    // from right to left.
    if (flipX) {
        std::swap(x0, x1);
        x0 = -x0, x1 = -x1;
        uv = {uv.x + uv.w, uv.y, -uv.w, uv.h};
    }
    if (flipY) {
        std::swap(y0, y1);
        y0 = -y0, y1 = -y1;
        uv = {uv.x, uv.y + uv.h, uv.w, -uv.h};
    }
    const Vec2 local[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    Vec2 corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = position + ToSpace(layer.space, Rotate(local[i], rotation));
    Quad(layer, corners, tint, sprite.texture, uv, blend);
}

void DrawList::SpriteQuad(const DrawLayer& layer, const Sprite& sprite, const Vec2 (&corners)[4],
                          Color tint, RectF part, BlendMode blend) {
    if (!sprite.Valid()) return;
    const RectF uv = SpriteUv(sprite);
    const float vBottom = uv.y + uv.h;
    // `part` is a fraction of the sprite measured from its bottom-left, while v runs from the top.
    // For a full uv, part {0, 0, 0.5, 0.25} becomes {0, 0.75, 0.5, 0.25}, the lowest quarter of
    // the left half.
    const RectF sub{uv.x + part.x * uv.w, vBottom - (part.y + part.h) * uv.h, part.w * uv.w,
                    part.h * uv.h};
    Quad(layer, corners, tint, sprite.texture, sub, blend);
}

void DrawList::Line(const DrawLayer& layer, Vec2 a, Vec2 b, float width, Color color,
                    BlendMode blend) {
    const Vec2 d = b - a;
    const float len = d.Length();
    // A zero length has no direction and would divide by zero below.
    if (len <= 0 || width <= 0) return;
    // The normal, scaled to half the width: d = (3, 4) with width 2 gives (-0.8, 0.6), of length
    // 1.
    const Vec2 n = Vec2{-d.y, d.x} * (width * 0.5f / len);
    const Vec2 corners[4] = {a - n, b - n, b + n, a + n};
    Quad(layer, corners, color, 0, {0, 0, 1, 1}, blend);
}

void DrawList::Triangles(const DrawLayer& layer, std::span<const DrawVertex> vertices,
                         std::span<const int> indices, TextureId texture, BlendMode blend) {
    if (indices.size() % 3 != 0) {
        Log::Error("draw list: triangles need a multiple of 3 indices, got " +
                   std::to_string(indices.size()));
        return;
    }
    // All indices are checked before anything is appended, so a rejected call leaves the list
    // unchanged.
    for (int i : indices) {
        if (i < 0 || static_cast<std::size_t>(i) >= vertices.size()) {
            Log::Error("draw list: triangle index " + std::to_string(i) + " outside " +
                       std::to_string(vertices.size()) + " vertices");
            return;
        }
    }
    if (indices.empty()) return;
    const int base = static_cast<int>(_vertices.size());
    _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
    const auto first = static_cast<std::uint32_t>(_indices.size());
    for (int i : indices)
        _indices.push_back(base + i);
    PushGeometry(layer, texture, blend, first, static_cast<std::uint32_t>(indices.size()));
}

void DrawList::Text(const DrawLayer& layer, std::string_view text, Vec2 anchor,
                    const TextStyle& style) {
    if (text.empty() || style.size <= 0) return;
    Command c;
    c.kind = Kind::Text;
    c.space = layer.space;
    c.layer = layer.layer;
    c.order = layer.order;
    c.source = _source;
    c.sequence = static_cast<std::uint32_t>(_commands.size());
    c.clip = _clipStack.empty() ? -1 : _clipStack.back();
    // For text, `first` is an index into _texts, not into _indices.
    c.first = static_cast<std::uint32_t>(_texts.size());
    c.count = 1;
    _texts.push_back({std::string(text), anchor, style});
    _commands.push_back(c);
}

void DrawList::TextInBox(const DrawLayer& layer, std::string_view text, RectF box,
                         const TextStyle& style) {
    // The anchor moves with the alignment, so that text starts, centres or ends at the box: x 10
    // and width 100 give 10, 60 or 110.
    float x = box.x + box.w * 0.5f;
    if (style.align == HorizontalAlign::Left) x = box.x;
    if (style.align == HorizontalAlign::Right) x = box.x + box.w;
    Text(layer, text, {x, box.y + box.h * 0.5f}, style);
}

Vec2 DrawList::MeasureText(std::string_view text, const TextStyle& style, DrawSpace space) const {
    if (!_text || text.empty() || style.size <= 0) return {};
    // Measured at the pixel size it would be drawn at, in the unit of style.size.
    const float ppu = _view.PixelsPerUnit();
    const float unitPixels = space == DrawSpace::World ? ppu : 1.0f;
    if (unitPixels <= 0) return {};
    const int px = TextRenderer::RenderSize(style.size * unitPixels);
    const Vec2 m = _text->Measure(text, px, style.bold);
    // Scales pixels back to the unit of style.size, undoing whatever RenderSize changed. Size 0.5
    // at 64 pixels per unit asks for 32; if px is 32, a width of 128 pixels becomes 2 units.
    const float toUnit = style.size / px;
    return {m.x * toUnit, m.y * toUnit};
}

void DrawList::PushClip(RectI r) {
    // A nested clip can only shrink the one around it: {80, 50, 50, 20} inside {0, 0, 100, 100}
    // becomes {80, 50, 20, 20}. Rectangles that do not overlap get a size of 0, never a negative
    // one.
    if (!_clipStack.empty()) {
        const RectI& top = _clips[static_cast<std::size_t>(_clipStack.back())];
        const int x0 = std::max(r.x, top.x), y0 = std::max(r.y, top.y);
        const int x1 = std::min(r.x + r.w, top.x + top.w), y1 = std::min(r.y + r.h, top.y + top.h);
        r = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    _clips.push_back(r);
    _clipStack.push_back(static_cast<int>(_clips.size()) - 1);
}

void DrawList::PopClip() {
    if (_clipStack.empty()) {
        Log::Error("draw list: PopClip without a PushClip");
        return;
    }
    // Only the stack shrinks; the rectangle stays in _clips because recorded commands still refer
    // to it by index.
    _clipStack.pop_back();
}

std::vector<std::uint32_t> DrawList::SortedOrder() const {
    std::vector<std::uint32_t> order(_commands.size());
    std::iota(order.begin(), order.end(), 0u);
    // std::sort is not stable, so the unique sequence as last key is what keeps equal commands in
    // recording order. Source comes before it, which keeps the commands of one source together
    // within a layer and order.
    std::sort(order.begin(), order.end(), [this](std::uint32_t ia, std::uint32_t ib) {
        const Command& a = _commands[ia];
        const Command& b = _commands[ib];
        if (a.space != b.space) return a.space < b.space;
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.source != b.source) return a.source < b.source;
        return a.sequence < b.sequence;
    });
    return order;
}

} // namespace engine
