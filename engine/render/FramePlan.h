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

/// Opaque parts of textures, remembered until the store changes.
class OpaqueRegions {
public:
    /// A wholly opaque rectangle inside `texels`, grown from its centre as far as it goes
    /// (empty if the centre is not opaque).
    RectI Interior(const TextureStore& store, TextureId id, RectI texels);

private:
    std::uint64_t _generation = ~std::uint64_t(0);
    std::map<std::tuple<TextureId, int, int, int, int>, RectI> _known;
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
        double area = 0;                    // screen area its triangles cover where drawn
        double wholeArea = 0;               // the same, neither culled nor cut
        bool hidden = false;                // nothing of it can show
        // Drawn only inside these rectangles of Cuts(), when a later opaque one covers the
        // middle of it (bandCount 0: drawn whole).
        std::uint32_t firstBand = 0, bandCount = 0;
    };

    /// Lays out `list` for a screen of its view's size. Text is looked up (rendered if new) on
    /// `device`. With `opaque`, commands wholly under later opaque rectangles are marked hidden;
    /// with `cut` as well (for a renderer whose clip is exact), large ones partly under such a
    /// rectangle are drawn only round it.
    void Build(const DrawList& list, TextRenderer& text, SDL_Renderer* device,
               const TextureStore& textures, OpaqueRegions* opaque, bool cut = false);

    const std::vector<Item>& Items() const { return _items; }
    const std::vector<SDL_Vertex>& Vertices() const { return _vertices; }
    const std::vector<DrawList::TextItem>& Texts() const { return _texts; }
    const std::vector<RectI>& Bands() const { return _bands; }
    RectI Screen() const { return _screen; }
    /// Sum of the visible commands' covered area over the screen area (1 = the screen once).
    double Coverage() const;
    /// The same, hidden commands counted too and none cut.
    double CoverageBeforeCulling() const;
    std::size_t HiddenCount() const;
    /// The area of an item's triangles inside `rect` (its clip is not applied).
    double AreaIn(const Item& item, RectI rect) const;

    /// At most a few rectangles, apart from each other, outside which the pictures of `before`
    /// and this plan are the same pixels (both on the same background, textures and screen);
    /// none if they are the same.
    std::vector<RectI> Damage(const FramePlan& before) const;

private:
    bool SameItem(const Item& a, const FramePlan& other, const Item& b) const;
    /// Draws `item` only round the cover that hides most of it (see Item::bandCount).
    void CutRound(Item& item, const std::vector<RectI>& covers);
    std::vector<Item> _items;
    std::vector<SDL_Vertex> _vertices;
    std::vector<DrawList::TextItem> _texts;
    std::vector<RectI> _bands;
    RectI _screen;
};

/// The intersection; empty (w = h = 0) when they do not meet.
RectI Intersect(RectI a, RectI b);
/// The smallest rectangle holding both; an empty one adds nothing.
RectI Union(RectI a, RectI b);

} // namespace engine
