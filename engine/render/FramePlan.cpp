/*
 * Turns a recorded draw list into items in drawing order, with vertices in screen pixels, a clip,
 * a box of touched pixels and a painted area. Build fills the plan, then walks it from the top
 * down to mark items hidden under opaque rectangles and, if asked, to cut others into bands around
 * such a rectangle. Items point into the plan's shared vertex, text and band arrays by index, so
 * each Build replaces everything at once. The coverage figures read a built plan, and Damage
 * compares two of them to find the rectangles of the screen that changed.
 */
#include "engine/render/FramePlan.h"

#include "engine/render/TextRenderer.h"
#include "engine/render/TextureStore.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Clamping comes before the conversion because a value outside 0..255 would not fit the byte.
// Halves round up: 0.5 becomes 127.5 and then 128.
SDL_Color ToSdl(Color c) {
    auto ch = [](float v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// Exact comparison on purpose of the final vertex: colours are already bytes here, so a colour
// change too small to alter a byte counts as no change.
bool SameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.color.r == b.color.r &&
           a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a &&
           a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y;
}

// Area of a triangle inside a rectangle: the triangle cut by the four edges in turn.
double ClippedArea(const SDL_FPoint (&t)[3], RectI clip) {
    std::vector<SDL_FPoint> poly(t, t + 3), next;
    auto cut = [&](auto inside, auto cross) {
        next.clear();
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const SDL_FPoint a = poly[i], b = poly[(i + 1) % poly.size()];
            const bool ina = inside(a), inb = inside(b);
            if (ina) next.push_back(a);
            // The crossing is computed just where one end is inside and the other outside, so the
            // two ends differ in the coordinate that cross divides by. A cut that leaves nothing
            // makes poly empty, and the later cuts and the area sum then do no work.
            if (ina != inb) next.push_back(cross(a, b));
        }
        poly.swap(next);
    };
    const float x0 = float(clip.x), x1 = float(clip.x + clip.w);
    const float y0 = float(clip.y), y1 = float(clip.y + clip.h);
    auto atX = [](float x) {
        return [x](SDL_FPoint a, SDL_FPoint b) {
            const float s = (x - a.x) / (b.x - a.x);
            return SDL_FPoint{x, a.y + s * (b.y - a.y)};
        };
    };
    auto atY = [](float y) {
        return [y](SDL_FPoint a, SDL_FPoint b) {
            const float s = (y - a.y) / (b.y - a.y);
            return SDL_FPoint{a.x + s * (b.x - a.x), y};
        };
    };
    cut([&](SDL_FPoint p) { return p.x >= x0; }, atX(x0));
    cut([&](SDL_FPoint p) { return p.x <= x1; }, atX(x1));
    cut([&](SDL_FPoint p) { return p.y >= y0; }, atY(y0));
    cut([&](SDL_FPoint p) { return p.y <= y1; }, atY(y1));
    // Shoelace sum, twice the signed area; the sign depends on the winding, hence the absolute
    // value. The triangle (0,0), (4,0), (0,4) cut at x <= 2 becomes (0,0), (2,0), (2,2), (0,4),
    // whose sum is 12 and area 6.
    double twice = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const SDL_FPoint a = poly[i], b = poly[(i + 1) % poly.size()];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    return std::abs(twice) * 0.5;
}

// The pixels a run of vertices may touch: their bounding box, a pixel wider on each side (the
// rasteriser's rounding, a sampler reaching past an edge), inside the clip.
RectI TouchedBox(const SDL_Vertex* v, std::size_t n, RectI clip) {
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (std::size_t i = 0; i < n; ++i) {
        const SDL_FPoint p = v[i].position;
        // A position that is not finite cannot be bounded, so the whole clip counts as touched:
        // too large a box costs some drawing, while too small a one would lose changes.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return clip;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    if (n == 0) return {};
    // Far outside the screen: clamp before converting to int.
    auto pixel = [](float f) { return int(std::clamp(f, -1e8f, 1e8f)); };
    // For x from 10.2 to 20.5 the box runs from 9 to 22, a width of 13. The clamp to 1e8 also
    // keeps the width, at most about 2e8, inside an int.
    const int ix0 = pixel(std::floor(x0)) - 1, iy0 = pixel(std::floor(y0)) - 1;
    const int ix1 = pixel(std::ceil(x1)) + 1, iy1 = pixel(std::ceil(y1)) + 1;
    return Intersect({ix0, iy0, ix1 - ix0, iy1 - iy0}, clip);
}

} // namespace

// The right and bottom edges are exclusive, so rectangles that merely touch, such as {0, 0, 10,
// 10} and {10, 0, 5, 5}, have nothing in common and give the default rectangle.
RectI Intersect(RectI a, RectI b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// The bounding box of both. An empty rectangle is ignored, since its position would otherwise
// stretch the result towards a place where nothing is.
RectI Union(RectI a, RectI b) {
    if (a.Empty()) return b.Empty() ? RectI{} : b;
    if (b.Empty()) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Finds a fully opaque rectangle within the given texels, grown from their middle; it need not be
// the largest one. The region must lie inside the image, because texels are read without a bounds
// check here; OpaqueCover cuts it to the texture first.
RectI OpaqueRegions::Interior(const TextureStore& store, TextureId id, RectI texels) {
    // Answers hold for one generation of the store; when that number changes, all of them are
    // dropped.
    if (store.Generation() != _generation) {
        _known.clear();
        _generation = store.Generation();
    }
    const auto key = std::make_tuple(id, texels.x, texels.y, texels.w, texels.h);
    if (auto it = _known.find(key); it != _known.end()) return it->second;
    const Image* img = store.Pixels(id);
    RectI found;
    if (img && !texels.Empty()) {
        auto opaque = [&](int x0, int y0, int x1, int y1) {
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    if (img->At(x, y).a != 255) return false;
            return true;
        };
        // The search starts at the single middle texel. If that one is not fully opaque the answer
        // is empty, even when there are opaque parts elsewhere.
        int l = texels.x + texels.w / 2, t = texels.y + texels.h / 2, r = l + 1, b = t + 1;
        if (opaque(l, t, r, b)) {
            const int minX = texels.x, minY = texels.y;
            const int maxX = texels.x + texels.w, maxY = texels.y + texels.h;
            // Each round tries to move every side out by one column or row. Testing the new strip
            // is enough, as the rest is already known to be opaque. It ends when no side can move,
            // which the limits guarantee.
            for (bool grew = true; grew;) {
                grew = false;
                if (l > minX && opaque(l - 1, t, l, b)) --l, grew = true;
                if (r < maxX && opaque(r, t, r + 1, b)) ++r, grew = true;
                if (t > minY && opaque(l, t - 1, r, t)) --t, grew = true;
                if (b < maxY && opaque(l, b, r, b + 1)) ++b, grew = true;
            }
            found = {l, t, r - l, b - t};
        }
    }
    // Empty answers are stored too, so a picture without pixels or with a transparent middle is
    // not searched again in this generation.
    _known.emplace(key, found);
    return found;
}

namespace {

// The pixels an opaque upright rectangle paints over whatever is under it, or an empty one.
// Edges inside a pixel are drawn a pixel short: the rasteriser's rounding stays out.
RectI OpaqueCover(const FramePlan::Item& item, const SDL_Vertex* v, const TextureStore& textures,
                  OpaqueRegions& opaque) {
    // Six vertices are the two triangles of one quad. Additive and multiply blending let what is
    // beneath show through, and text is mostly gaps, so neither can serve as a cover.
    if (item.kind != DrawList::Kind::Geometry || item.blend != BlendMode::Alpha ||
        item.count != 6 || item.box.Empty())
        return {};
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    float u0 = v[0].tex_coord.x, u1 = u0, t0 = v[0].tex_coord.y, t1 = t0;
    for (int i = 0; i < 6; ++i) {
        if (v[i].color.a != 255) return {};
        x0 = std::min(x0, v[i].position.x), x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y), y1 = std::max(y1, v[i].position.y);
        u0 = std::min(u0, v[i].tex_coord.x), u1 = std::max(u1, v[i].tex_coord.x);
        t0 = std::min(t0, v[i].tex_coord.y), t1 = std::max(t1, v[i].tex_coord.y);
    }
    // Written as a negated test so that NaN sizes are refused along with the small ones.
    if (!(x1 - x0 > 2 && y1 - y0 > 2) || !std::isfinite(x0 + x1 + y0 + y1)) return {};
    const float far = 1e8f; // beyond any screen; keeps the pixel numbers in an int
    if (x0 < -far || y0 < -far || x1 > far || y1 > far) return {};
    // Upright: every vertex on a corner, and the two triangles split it on a diagonal (the
    // second starts where the first did and ends on the corner opposite its middle one).
    for (int i = 0; i < 6; ++i) {
        const SDL_FPoint p = v[i].position;
        if ((p.x != x0 && p.x != x1) || (p.y != y0 && p.y != y1)) return {};
    }
    auto same = [&](int a, int b) {
        return v[a].position.x == v[b].position.x && v[a].position.y == v[b].position.y;
    };
    auto opposite = [&](int a, int b) {
        return v[a].position.x != v[b].position.x && v[a].position.y != v[b].position.y;
    };
    // The vertex order 0, 1, 2, 0, 2, 3 of a quad's corners passes: entries 0 and 3 are one
    // corner, 2 and 4 the opposite one, and 1 and 5 the remaining two. Without this, two triangles
    // lying on the same half would pass for a full rectangle.
    if (!same(0, 3) || !same(2, 4) || !opposite(0, 2) || !opposite(1, 5) || same(1, 0) ||
        same(1, 2))
        return {};
    // An edge on a pixel boundary is exact; one inside a pixel stops a pixel short.
    auto from = [](float e) { return std::floor(e) == e ? int(e) : int(std::ceil(e)) + 1; };
    // With edges at 10.3 and 20.7 the cover runs from 12 to 19; with edges at exactly 10 and 20 it
    // keeps both.
    auto to = [](float e) { return std::floor(e) == e ? int(e) : int(std::floor(e)) - 1; };
    float cx0 = x0, cy0 = y0, cx1 = x1, cy1 = y1;
    // Texture 0 is a plain colour fill, so the vertex alpha checked above already settles it and
    // the texel search is skipped.
    if (item.texture != 0) {
        const int w = textures.Width(item.texture), h = textures.Height(item.texture);
        if (w <= 0 || h <= 0) return {};
        if (!(u0 >= 0 && u1 <= 1 && t0 >= 0 && t1 <= 1) || !(u1 > u0 && t1 > t0))
            return {}; // no wrapping, no single column
        // The texels sampled, and one more round them for filtering.
        const RectI sampled{int(std::floor(u0 * w)), int(std::floor(t0 * h)),
                            int(std::ceil(u1 * w)) - int(std::floor(u0 * w)),
                            int(std::ceil(t1 * h)) - int(std::floor(t0 * h))};
        const RectI around =
            Intersect({sampled.x - 1, sampled.y - 1, sampled.w + 2, sampled.h + 2}, {0, 0, w, h});
        const RectI g = opaque.Interior(textures, item.texture, around);
        if (g.Empty()) return {};
        // Texels whose neighbours are all opaque (at the texture's edge the sampler repeats it).
        int sx0 = g.x > 0 ? g.x + 1 : 0, sy0 = g.y > 0 ? g.y + 1 : 0;
        // These ends are exclusive. If the opaque part ends at 12 in a texture 16 wide, the result
        // is 11: texel 11 is opaque, but its right neighbour is not known to be, and filtering
        // could mix the two.
        int sx1 = g.x + g.w < w ? g.x + g.w - 1 : w, sy1 = g.y + g.h < h ? g.y + g.h - 1 : h;
        // The extra ring of texels served the neighbour test alone; the cover itself may come just
        // from texels the quad samples.
        sx0 = std::max(sx0, sampled.x), sy0 = std::max(sy0, sampled.y);
        sx1 = std::min(sx1, sampled.x + sampled.w), sy1 = std::min(sy1, sampled.y + sampled.h);
        if (sx1 <= sx0 || sy1 <= sy0) return {};
        // Texels to pixels by the corners' uv (the quad may be mirrored). Where all the sampled
        // texels are opaque up to an edge, the quad's own edge stands.
        const SDL_Vertex& a = v[0];
        const SDL_Vertex* far = v;
        for (int i = 0; i < 6; ++i)
            if (v[i].position.x != a.position.x && v[i].position.y != a.position.y) far = v + i;
        // Two opposite corners define a linear map from uv to pixels on each axis, and it also
        // works when the picture is mirrored.
        const float ua = a.tex_coord.x, ub = far->tex_coord.x;
        const float va = a.tex_coord.y, vb = far->tex_coord.y;
        auto toX = [&](float u) {
            return a.position.x + (u - ua) / (ub - ua) * (far->position.x - a.position.x);
        };
        auto toY = [&](float t) {
            return a.position.y + (t - va) / (vb - va) * (far->position.y - a.position.y);
        };
        const bool allX = sx0 <= u0 * w && sx1 >= u1 * w;
        const bool allY = sy0 <= t0 * h && sy1 >= t1 * h;
        // This has to come before toX and toY are called. Once every uv equals one of the two
        // corner values, u1 > u0 and t1 > t0 mean that those values differ, so neither function
        // divides by zero.
        for (int i = 0; i < 6; ++i) { // the uv must follow the corners
            const float u = v[i].position.x == a.position.x ? ua : ub;
            const float t = v[i].position.y == a.position.y ? va : vb;
            if (v[i].tex_coord.x != u || v[i].tex_coord.y != t) return {};
        }
        // Half a pixel more in from an edge inside the picture, for the rounding of uv.
        if (!allX) {
            // Mirroring can put p to the right of q, hence the min and max. For a quad from x 0 to
            // 100 showing a whole texture 50 wide, with texels 5 to 45 usable, p is 10 and q is
            // 90; the edges become 10.5 and 89.5, and the cover then runs from 12 to 88.
            const float p = toX(float(sx0) / w), q = toX(float(sx1) / w);
            cx0 = std::max(x0, std::min(p, q) + 0.5f), cx1 = std::min(x1, std::max(p, q) - 0.5f);
        }
        if (!allY) {
            const float p = toY(float(sy0) / h), q = toY(float(sy1) / h);
            cy0 = std::max(y0, std::min(p, q) + 0.5f), cy1 = std::min(y1, std::max(p, q) - 0.5f);
        }
    }
    const int px0 = from(cx0), py0 = from(cy0), px1 = to(cx1), py1 = to(cy1);
    if (px1 <= px0 || py1 <= py0) return {};
    // Nothing is painted outside the item's clip, so the cover must not claim it.
    return Intersect({px0, py0, px1 - px0, py1 - py0}, item.clip);
}

// Shared edges count as inside. The inner box already carries a pixel of margin, so an item passes
// only if that margin is covered too.
bool Inside(RectI inner, RectI outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

} // namespace

// Rebuilds the plan in two passes: commands to items in drawing order, then culling from the top
// down. A null `opaque` skips the second pass, leaving the items neither hidden nor cut. `device`
// is used for fetching rendered text.
void FramePlan::Build(const DrawList& list, TextRenderer& text, SDL_Renderer* device,
                      const TextureStore& textures, OpaqueRegions* opaque, bool cut) {
    _items.clear();
    _vertices.clear();
    _texts.clear();
    _bands.clear();
    const OrthoView& view = list.View();
    _screen = {0, 0, std::max(0, view.screenWidth), std::max(0, view.screenHeight)};
    const float ppu = view.PixelsPerUnit();
    const RectI& worldClip = list.WorldClip();
    const auto& commands = list.Commands();
    const auto& vertices = list.Vertices();
    const auto& indices = list.Indices();

    for (std::uint32_t k : list.SortedOrder()) {
        const DrawList::Command& c = commands[k];
        const bool world = c.space == DrawSpace::World;
        Item item;
        item.kind = c.kind;
        item.blend = c.blend;
        // The clip narrows in steps: the screen, the command's own clip if it has one, and the
        // world clip for World commands. An item whose clip ends up empty stays in the plan with
        // an empty box and no area.
        item.clip = _screen;
        if (c.clip >= 0) item.clip = Intersect(item.clip, list.Clips()[std::size_t(c.clip)]);
        if (world && !worldClip.Empty()) item.clip = Intersect(item.clip, worldClip);
        item.first = std::uint32_t(_vertices.size());

        if (c.kind == DrawList::Kind::Text) {
            const DrawList::TextItem& t = list.Texts()[c.first];
            const float unitPixels = world ? ppu : 1.0f;
            const float pixelEm = t.style.size * unitPixels;
            // Sizes of zero, below zero or NaN produce no item at all; no vertices have been added
            // yet, so skipping here leaves nothing behind.
            if (!(pixelEm > 0)) continue;
            const int px = TextRenderer::RenderSize(pixelEm);
            // The text is rendered at px and the quad stretched to the wanted size: rendered at 40
            // for a wanted 50, the scale is 1.25.
            const float scale = pixelEm / float(px);
            int outline = 0;
            // The outline is given to the text renderer in its own pixels, so the scale is divided
            // out. A thin outline still gets one pixel instead of vanishing.
            if (t.style.outline > 0)
                outline = std::max(1, int(std::lround(t.style.outline * unitPixels / scale)));
            const TextRenderer::Entry* e = text.Get(device, t.text, px, t.style.bold, outline);
            if (!e) continue;
            const Vec2 anchor = world ? view.WorldToScreen(t.anchor) : t.anchor;
            // The margin around the rendered line is left out of the alignment and added back to
            // the quad. With a width of 120, a margin of 4 and a scale of 0.5, m is 2 and the line
            // is 56 wide; centred, it starts at -28 and the quad at -30.
            const float m = float(e->margin) * scale;
            const float lineW = float(e->width) * scale - 2 * m;
            const float lineH = float(e->height) * scale - 2 * m;
            float left = -lineW * 0.5f;
            if (t.style.align == HorizontalAlign::Left) left = 0;
            if (t.style.align == HorizontalAlign::Right) left = -lineW;
            left -= m;
            const float top = -lineH * 0.5f - m;
            const float right = left + float(e->width) * scale,
                        bottom = top + float(e->height) * scale;
            // Corners in screen pixels (y down), turned counter-clockwise as seen.
            const Vec2 local[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
            const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            SDL_FPoint p[4];
            for (int i = 0; i < 4; ++i) {
                const Vec2 r = Rotate({local[i].x, -local[i].y}, t.style.rotation);
                p[i] = {anchor.x + r.x, anchor.y - r.y};
            }
            auto quad = [&](Color color) {
                const SDL_Color col = ToSdl(color);
                for (int i : {0, 1, 2, 0, 2, 3})
                    _vertices.push_back({p[i], col, {uv[i].x, uv[i].y}});
            };
            // The outline goes first so that the fill lies on top. Outlined text therefore has
            // twelve vertices, the first six for the outline texture and the last six for the
            // fill.
            if (e->outline) quad(t.style.outlineColor);
            quad(t.style.color);
            item.text[0] = e->outline;
            item.text[1] = e->fill;
            item.textItem = int(_texts.size());
            // Kept with the plan so that SameItem can later compare the text and style of two
            // frames.
            _texts.push_back(t);
        } else {
            item.texture = c.texture;
            // Indices are expanded into a plain list of triangles, three vertices each, which the
            // area sums and OpaqueCover rely on.
            for (std::uint32_t i = c.first; i < c.first + c.count; ++i) {
                const DrawVertex& v = vertices[std::size_t(indices[i])];
                const Vec2 s = world ? view.WorldToScreen(v.position) : v.position;
                _vertices.push_back({{s.x, s.y}, ToSdl(v.color), {v.uv.x, v.uv.y}});
            }
        }
        item.count = std::uint32_t(_vertices.size()) - item.first;
        // Taken after the item's last vertex is added, since growing the vector may move its
        // storage.
        const SDL_Vertex* v = _vertices.data() + item.first;
        item.box = item.clip.Empty() ? RectI{} : TouchedBox(v, item.count, item.clip);
        if (!item.box.Empty())
            for (std::uint32_t i = 0; i + 2 < item.count; i += 3) {
                const SDL_FPoint t[3] = {v[i].position, v[i + 1].position, v[i + 2].position};
                item.area += ClippedArea(t, item.clip);
            }
        // Text draws its outline quad and its fill quad at the same place: count the place once.
        if (item.kind == DrawList::Kind::Text && item.text[0]) item.area *= 0.5;
        // CutRound may lower the area later; this copy keeps the figure for CoverageBeforeCulling.
        item.wholeArea = item.area;
        _items.push_back(item);
    }

    if (!opaque) return;
    // From the top down: what lies wholly under an opaque rectangle drawn later cannot show.
    std::vector<RectI> covers;
    // Going backwards, covers holds just rectangles of items drawn after the current one, which
    // are the ones that can hide it.
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
        Item& item = *it;
        if (item.box.Empty()) continue;
        // The box must fit inside a single cover; two covers that hide it only together do not
        // count. A hidden item adds no cover of its own, since that would lie within the one
        // hiding it.
        item.hidden = std::any_of(covers.begin(), covers.end(),
                                  [&](const RectI& r) { return Inside(item.box, r); });
        if (item.hidden) continue;
        // Done before the item's own cover joins the list, or the item would be cut around itself.
        // Its cover still holds after the cut, because the part left out is painted by the opaque
        // item above.
        if (cut) CutRound(item, covers);
        const RectI cover = OpaqueCover(item, _vertices.data() + item.first, textures, *opaque);
        // A few of the largest covers are enough: backgrounds and panels.
        if (!cover.Empty()) {
            covers.push_back(cover);
            if (covers.size() > 8) {
                auto smallest = std::min_element(covers.begin(), covers.end(),
                                                 [](const RectI& a, const RectI& b) {
                                                     return double(a.w) * a.h < double(b.w) * b.h;
                                                 });
                covers.erase(smallest);
            }
        }
    }
}

// Replaces the drawing of one item by up to four bands around the largest overlap with a cover.
// The bands do not overlap, so a translucent item is not blended twice anywhere.
void FramePlan::CutRound(Item& item, const std::vector<RectI>& covers) {
    // The cover hiding most of it, if that is worth the extra draws.
    RectI best;
    double bestArea = 0;
    for (const RectI& r : covers) {
        const RectI i = Intersect(item.box, r);
        const double a = double(i.w) * i.h;
        if (a > bestArea) best = i, bestArea = a;
    }
    const double box = double(item.box.w) * item.box.h;
    // A cut must save at least 4096 pixels, as many as a 64 by 64 square, and at least a tenth of
    // the box.
    if (bestArea < 4096 || bestArea < box * 0.1) return;
    const RectI& b = item.box;
    // For a box {0, 0, 200, 100} and an overlap {50, 20, 100, 60}, the bands are {0, 0, 200, 20},
    // {0, 80, 200, 20}, {0, 20, 50, 60} and {150, 20, 50, 60}: 14000 pixels, the box's 20000 less
    // the hidden 6000.
    const RectI bands[4] = {
        {b.x, b.y, b.w, best.y - b.y},                                    // above
        {b.x, best.y + best.h, b.w, b.y + b.h - (best.y + best.h)},       // below
        {b.x, best.y, best.x - b.x, best.h},                              // left
        {best.x + best.w, best.y, b.x + b.w - (best.x + best.w), best.h}, // right
    };
    item.firstBand = std::uint32_t(_bands.size());
    item.area = 0;
    const SDL_Vertex* v = _vertices.data() + item.first;
    for (const RectI& band : bands) {
        // Where the overlap reaches an edge of the box, the band on that side has no size and is
        // left out.
        if (band.Empty()) continue;
        _bands.push_back(band);
        for (std::uint32_t i = 0; i + 2 < item.count; i += 3) {
            const SDL_FPoint t[3] = {v[i].position, v[i + 1].position, v[i + 2].position};
            item.area += ClippedArea(t, band);
        }
    }
    item.bandCount = std::uint32_t(_bands.size()) - item.firstBand;
    if (item.kind == DrawList::Kind::Text && item.text[0]) item.area *= 0.5;
}

// Measures the item's triangles inside the rectangle alone. The item's clip, bands and hidden mark
// are not consulted, so a caller who cares about them must narrow the rectangle first.
double FramePlan::AreaIn(const Item& item, RectI rect) const {
    double area = 0;
    const SDL_Vertex* v = _vertices.data() + item.first;
    if (!rect.Empty())
        for (std::uint32_t i = 0; i + 2 < item.count; i += 3) {
            const SDL_FPoint t[3] = {v[i].position, v[i + 1].position, v[i + 2].position};
            area += ClippedArea(t, rect);
        }
    if (item.kind == DrawList::Kind::Text && item.text[0]) area *= 0.5;
    return area;
}

// Overlapping items each count in full, so 2.0 means every screen pixel is painted twice on
// average. An empty screen gives 0 and avoids the division.
double FramePlan::Coverage() const {
    double sum = 0;
    for (const Item& i : _items)
        if (!i.hidden) sum += i.area;
    const double screen = double(_screen.w) * _screen.h;
    return screen > 0 ? sum / screen : 0;
}

double FramePlan::CoverageBeforeCulling() const {
    double sum = 0;
    for (const Item& i : _items)
        sum += i.wholeArea;
    const double screen = double(_screen.w) * _screen.h;
    return screen > 0 ? sum / screen : 0;
}

std::size_t FramePlan::HiddenCount() const {
    return std::size_t(std::count_if(_items.begin(), _items.end(),
                                     [](const Item& i) { return i.hidden && !i.box.Empty(); }));
}

// `a` belongs to this plan and `b` to the other, and each one's indices are looked up in its own
// plan. Hidden marks, bands and areas are not compared. The counts must match before the vertices
// are walked, or the loop could run past the shorter item.
bool FramePlan::SameItem(const Item& a, const FramePlan& other, const Item& b) const {
    if (a.kind != b.kind || a.blend != b.blend || a.texture != b.texture || !(a.clip == b.clip) ||
        a.count != b.count || a.text[0] != b.text[0] || a.text[1] != b.text[1])
        return false;
    if (a.kind == DrawList::Kind::Text &&
        !(_texts[std::size_t(a.textItem)] == other._texts[std::size_t(b.textItem)]))
        return false;
    const SDL_Vertex* va = _vertices.data() + a.first;
    const SDL_Vertex* vb = other._vertices.data() + b.first;
    for (std::uint32_t i = 0; i < a.count; ++i)
        if (!SameVertex(va[i], vb[i])) return false;
    return true;
}

namespace {

double Area(RectI r) {
    // Widened to double before multiplying, so large rectangles cannot overflow an int.
    return r.Empty() ? 0 : double(r.w) * r.h;
}

// Adds a changed box to rectangles kept apart from each other: it joins any it overlaps, or
// one so near that a single rectangle costs little more; beyond four, the two that join at the
// least cost become one.
void AddDamage(std::vector<RectI>& rects, RectI r, double near) {
    if (r.Empty()) return;
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const RectI u = Union(rects[i], r);
            // The cost of joining is the area in neither rectangle. Two 10 by 10 boxes with a gap
            // of 10 between them have a union of 300, so 100 pixels are wasted, and with `near` at
            // 256 they join.
            if (!Intersect(rects[i], r).Empty() || Area(u) - Area(rects[i]) - Area(r) < near) {
                r = u;
                rects.erase(rects.begin() + std::ptrdiff_t(i));
                // The grown rectangle may now reach one that was passed over before, so the scan
                // starts again from the first.
                joined = true;
                break;
            }
        }
    }
    rects.push_back(r);
    if (rects.size() <= 4) return;
    std::size_t a = 0, b = 1;
    double least = INFINITY;
    for (std::size_t i = 0; i < rects.size(); ++i)
        for (std::size_t k = i + 1; k < rects.size(); ++k) {
            const double cost = Area(Union(rects[i], rects[k])) - Area(rects[i]) - Area(rects[k]);
            if (cost < least) least = cost, a = i, b = k;
        }
    const RectI u = Union(rects[a], rects[b]);
    // b is always greater than a, so it goes first; erasing a first would shift b to another
    // place.
    rects.erase(rects.begin() + std::ptrdiff_t(b));
    rects.erase(rects.begin() + std::ptrdiff_t(a));
    // The merged rectangle may overlap the ones left, so it is added by the same rules. Three
    // remain at this point, so the list cannot exceed four again and the recursion ends.
    AddDamage(rects, u, near);
}

} // namespace

std::vector<RectI> FramePlan::Damage(const FramePlan& before) const {
    // With another screen size the old picture cannot be reused, so everything is damaged.
    if (!(_screen == before._screen)) return {_screen};
    const auto& now = _items;
    const auto& old = before._items;
    // The same commands at the start and at the end; what lies between differs.
    std::size_t head = 0;
    while (head < now.size() && head < old.size() && SameItem(now[head], before, old[head]))
        ++head;
    std::size_t tail = 0;
    // Counting head into the bounds keeps an item from being matched from both ends. From A B C to
    // A X B C, head is 1 and tail is 2, which leaves X alone as the difference. Equal plans leave
    // nothing and return an empty list.
    while (tail + head < now.size() && tail + head < old.size() &&
           SameItem(now[now.size() - 1 - tail], before, old[old.size() - 1 - tail]))
        ++tail;
    std::vector<RectI> damage;
    // Pixels drawn in vain rather than another pass: 1/128 of the screen.
    const double near = std::max(256.0, Area(_screen) / 128);
    auto add = [&](RectI box) { AddDamage(damage, Intersect(box, _screen), near); };
    const std::size_t nowEnd = now.size() - tail, oldEnd = old.size() - tail;
    if (nowEnd - head == oldEnd - head) {
        // As many commands: only the pairs that differ (an item moving among still ones).
        for (std::size_t i = head; i < nowEnd; ++i)
            if (!SameItem(now[i], before, old[i])) {
                // Both places need repainting: where the item is now, and where it was, to bring
                // back what lay beneath.
                add(now[i].box);
                add(old[i].box);
            }
    } else {
        // With different counts the items in between cannot be paired by position, so all their
        // boxes from both frames are added.
        for (std::size_t i = head; i < nowEnd; ++i)
            add(now[i].box);
        for (std::size_t i = head; i < oldEnd; ++i)
            add(old[i].box);
    }
    return damage;
}

} // namespace engine
