#pragma once
// A frame's draw list laid out in target pixels, in drawing order: each command's vertices, its
// clip and the pixels it can touch. From that it tells which commands cannot show (covered by
// later opaque rectangles), how much of the screen the frame covers, and where the pictures of
// two frames can differ.
#include "engine/render/DrawList.h"

#include <SDL.h>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace engine {

class TextRenderer;
class TextureStore;

/// Whether texel regions of textures are wholly opaque, remembered until the store changes.
class OpaqueRegions {
public:
    bool Opaque(const TextureStore& store, TextureId id, RectI texels);

private:
    std::uint64_t _generation = ~std::uint64_t(0);
    std::map<std::tuple<TextureId, int, int, int, int>, bool> _known;
};

class FramePlan {
public:
    struct Item {
        DrawList::Kind kind = DrawList::Kind::Geometry;
        BlendMode blend = BlendMode::Alpha;
        TextureId texture = 0;              // geometry
        SDL_Texture* text[2] = {};          // text: outline (or none) and fill, one quad each
        int textItem = -1;                  // text: index in Texts()
        RectI clip;                         // within the screen
        RectI box;                          // pixels it may touch, within clip; empty: none
        std::uint32_t first = 0, count = 0; // in Vertices()
        double area = 0;                    // screen area its triangles cover inside clip
        bool hidden = false;                // nothing of it can show
    };

    /// Lays out `list` for a screen of its view's size. Text is looked up (rendered if new) on
    /// `device`. With `opaque`, commands wholly under later opaque rectangles are marked hidden.
    void Build(const DrawList& list, TextRenderer& text, SDL_Renderer* device,
               const TextureStore& textures, OpaqueRegions* opaque);

    const std::vector<Item>& Items() const { return _items; }
    const std::vector<SDL_Vertex>& Vertices() const { return _vertices; }
    const std::vector<DrawList::TextItem>& Texts() const { return _texts; }
    RectI Screen() const { return _screen; }
    /// Sum of the visible commands' covered area over the screen area (1 = the screen once).
    double Coverage() const;
    /// The same, hidden commands counted too.
    double CoverageBeforeCulling() const;
    std::size_t HiddenCount() const;

    /// A rectangle outside which the pictures of `before` and this plan are the same pixels
    /// (both on the same background, textures and screen); empty if they are the same.
    RectI Damage(const FramePlan& before) const;

private:
    bool SameItem(const Item& a, const FramePlan& other, const Item& b) const;
    std::vector<Item> _items;
    std::vector<SDL_Vertex> _vertices;
    std::vector<DrawList::TextItem> _texts;
    RectI _screen;
};

/// The intersection; empty (w = h = 0) when they do not meet.
RectI Intersect(RectI a, RectI b);
/// The smallest rectangle holding both; an empty one adds nothing.
RectI Union(RectI a, RectI b);

} // namespace engine
