#pragma once
// What a frame draws: components submit quads, lines, triangles and text here (see Drawable),
// and the renderer sorts and draws them.
//
// Order: by space (Backdrop, then World, then Screen); within a space, by layer, then order,
// then the creation order of the submitting component, then the order of the calls.
//
// Coordinates: World commands are in world units (y up) seen through the main camera; Screen
// and Backdrop commands are in window pixels (y down, origin top-left), drawn over the world
// (UI) or under it (a picture behind the board).
#include "engine/core/Math.h"
#include "engine/render/OrthoView.h"
#include "engine/render/Sprite.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TextureStore;
class TextRenderer;

/// Backdrop: window pixels like Screen, drawn before the world (a UI picture behind the board).
enum class DrawSpace : std::uint8_t { Backdrop, World, Screen };
enum class BlendMode : std::uint8_t { Alpha, Additive, Multiply };
enum class HorizontalAlign : std::uint8_t { Left, Center, Right };

/// Where a command sits in the frame's order.
struct DrawLayer {
    DrawSpace space = DrawSpace::World;
    int layer = 0; // sorting layer: lower draws first
    int order = 0; // order within the layer
};

struct DrawVertex {
    Vec2 position;
    Color color = Color::White();
    Vec2 uv; // 0..1 across the texture, v down from its top row
    constexpr bool operator==(const DrawVertex&) const = default;
};

struct TextStyle {
    /// Em size: screen pixels in Screen space, world units in World space.
    float size = 32.0f;
    Color color = Color::White();
    HorizontalAlign align = HorizontalAlign::Center;
    bool bold = false;
    /// Outline width in the unit of `size`; 0 for none.
    float outline = 0.0f;
    Color outlineColor{0, 0, 0, 1};
    /// Degrees counter-clockwise (as seen on screen) about the anchor.
    float rotation = 0.0f;
    constexpr bool operator==(const TextStyle&) const = default;
};

class DrawList {
public:
    /// The renderer gives its textures, text and view; a list without them still records
    /// geometry (uv of sprites then is the whole texture) and measures text as empty.
    DrawList(const TextureStore* textures = nullptr, TextRenderer* text = nullptr);

    // Frame facts for the submitters.
    const OrthoView& View() const { return _view; }
    int ScreenWidth() const { return _view.screenWidth; }
    int ScreenHeight() const { return _view.screenHeight; }

    /// A quad; corners are the picture's bottom-left, bottom-right, top-right, top-left, in the
    /// layer's space. `uv` is the texture region (0..1, v down); texture 0 fills with colour.
    void Quad(const DrawLayer& layer, const Vec2 (&corners)[4], Color color, TextureId texture = 0,
              RectF uv = {0, 0, 1, 1}, BlendMode blend = BlendMode::Alpha);
    /// A plain rectangle centred on `center`, turned by `rotation` degrees counter-clockwise.
    void Rect(const DrawLayer& layer, Vec2 center, Vec2 size, float rotation, Color color,
              BlendMode blend = BlendMode::Alpha);
    /// A sprite placed by its pivot at `position`, turned and scaled; its size is its world
    /// size in World space and its pixel size in Screen space, times `scale`.
    void SpriteAt(const DrawLayer& layer, const Sprite& sprite, Vec2 position, float rotation,
                  Vec2 scale, Color tint = Color::White(), bool flipX = false, bool flipY = false,
                  BlendMode blend = BlendMode::Alpha);
    /// A sprite stretched over `corners` (see Quad); `part` picks a fraction of the sprite
    /// (0..1 from its bottom-left, y up), e.g. {0, 0, 0.5, 1} for the left half of a fill bar.
    void SpriteQuad(const DrawLayer& layer, const Sprite& sprite, const Vec2 (&corners)[4],
                    Color tint = Color::White(), RectF part = {0, 0, 1, 1},
                    BlendMode blend = BlendMode::Alpha);
    /// A segment of `width` with square ends flush at a and b.
    void Line(const DrawLayer& layer, Vec2 a, Vec2 b, float width, Color color,
              BlendMode blend = BlendMode::Alpha);
    /// Triangles of a mesh; each index picks one of `vertices`. Indices out of range drop the
    /// whole call with an error line.
    void Triangles(const DrawLayer& layer, std::span<const DrawVertex> vertices,
                   std::span<const int> indices, TextureId texture = 0,
                   BlendMode blend = BlendMode::Alpha);
    /// One line of UTF-8 text. The anchor is the left end, the centre or the right end of the
    /// line (per style.align), centred vertically on the line.
    void Text(const DrawLayer& layer, std::string_view text, Vec2 anchor, const TextStyle& style);
    /// Text aligned horizontally in a box and centred vertically in it (box in the layer's
    /// space: y down in Screen space, y up in World space; only the centre line matters).
    void TextInBox(const DrawLayer& layer, std::string_view text, RectF box,
                   const TextStyle& style);
    /// Width and height of the text in the unit of style.size in that space.
    Vec2 MeasureText(std::string_view text, const TextStyle& style,
                     DrawSpace space = DrawSpace::Screen) const;

    /// Commands after this draw only inside the rectangle (screen pixels), intersected with the
    /// current clip; PopClip undoes the last push.
    void PushClip(RectI screenRect);
    void PopClip();

    /// World commands draw only inside this rectangle (screen pixels) as well as in their own
    /// clip; an empty one sets no such limit.
    void SetWorldClip(RectI screenRect) { _worldClip = screenRect; }
    const RectI& WorldClip() const { return _worldClip; }

    /// The uv region of a sprite in its texture (the whole texture if its size is unknown).
    RectF SpriteUv(const Sprite& sprite) const;

    // For the renderer.
    enum class Kind : std::uint8_t { Geometry, Text };
    struct Command {
        Kind kind = Kind::Geometry;
        DrawSpace space = DrawSpace::World;
        BlendMode blend = BlendMode::Alpha;
        int layer = 0, order = 0;
        std::uint64_t source = 0; // creation order of the submitting component
        std::uint32_t sequence = 0;
        TextureId texture = 0;
        int clip = -1;                      // index into Clips(), -1 for none
        std::uint32_t first = 0, count = 0; // Geometry: indices; Text: index in Texts()
        bool operator==(const Command&) const = default;
    };
    struct TextItem {
        std::string text;
        Vec2 anchor;
        TextStyle style;
        bool operator==(const TextItem&) const = default;
    };
    /// Starts the commands of one component: `source` orders it against the others.
    void BeginSource(std::uint64_t source) { _source = source; }
    void SetView(const OrthoView& view) { _view = view; }
    void Clear();
    const std::vector<Command>& Commands() const { return _commands; }
    const std::vector<DrawVertex>& Vertices() const { return _vertices; }
    const std::vector<int>& Indices() const { return _indices; }
    const std::vector<TextItem>& Texts() const { return _texts; }
    const std::vector<RectI>& Clips() const { return _clips; }
    /// Command indices in drawing order.
    std::vector<std::uint32_t> SortedOrder() const;
    /// The same view and the same commands with the same data: the same picture.
    bool SameAs(const DrawList& other) const {
        return _view == other._view && _commands == other._commands && _indices == other._indices &&
               _vertices == other._vertices && _texts == other._texts && _clips == other._clips;
    }

private:
    void PushGeometry(const DrawLayer& layer, TextureId texture, BlendMode blend,
                      std::uint32_t firstIndex, std::uint32_t indexCount);
    const TextureStore* _textures;
    TextRenderer* _text;
    OrthoView _view;
    std::uint64_t _source = 0;
    std::vector<Command> _commands;
    std::vector<DrawVertex> _vertices;
    std::vector<int> _indices;
    std::vector<TextItem> _texts;
    std::vector<RectI> _clips;
    std::vector<int> _clipStack;
    RectI _worldClip;
};

} // namespace engine
