#pragma once
// Text through SDL_ttf: UTF-8 lines rendered with a primary font and per-glyph fallbacks (a
// Chinese font after the Latin/Cyrillic one), cached as textures by (text, size, bold, outline)
// with an LRU bound. Text is rendered white and tinted when drawn, so colour changes (fades)
// cost no new texture.
#include "engine/core/Math.h"
#include "engine/render/Image.h"

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine {

struct FontSet {
    /// Font files tried in order for each character; regular and bold lists apart. A list may
    /// name the same file in both (bold is then synthesised).
    std::vector<std::string> regular;
    std::vector<std::string> bold;

    /// DejaVu Sans (Latin, Cyrillic) then WenQuanYi Micro Hei (Chinese), from the system.
    static FontSet System();
};

/// A stretch of text that one font renders.
struct TextRun {
    std::string utf8;
    int font = 0; // index into the regular or bold list
    bool operator==(const TextRun&) const = default;
};

class TextRenderer {
public:
    explicit TextRenderer(FontSet fonts = FontSet::System(), std::size_t cacheEntries = 256);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    /// Whether any font of the set could be opened (else text is skipped, logged once).
    bool Available();
    /// The text split by which font has each character (the first that has it; characters no
    /// font has go with the first font, which draws its "missing" box).
    std::vector<TextRun> SplitRuns(std::string_view text, bool bold);
    /// Width and height in pixels of one line at an em size of `pixelSize`.
    Vec2 Measure(std::string_view text, int pixelSize, bool bold);
    /// The line as white pixels with coverage in alpha; with an outline, the outline alone.
    /// Empty for empty text or when no font is available.
    Image RenderImage(std::string_view text, int pixelSize, bool bold, int outline = 0);

    // For the renderer.
    struct Entry {
        SDL_Texture* fill = nullptr;
        SDL_Texture* outline = nullptr; // same size as fill, drawn under it
        int width = 0, height = 0;      // pixels, outline margin included
        int margin = 0;                 // outline width on each side
    };
    /// The cached line on `renderer`, rendered now if needed; nullptr when nothing to draw.
    const Entry* Get(SDL_Renderer* renderer, std::string_view text, int pixelSize, bool bold,
                     int outline);
    void ReleaseDeviceTextures();
    std::size_t CachedCount() const { return _lru.size(); }
    /// Pixel size actually rendered for a requested em size (sizes are quantised so that
    /// animated scales reuse textures), clamped to 1..512.
    static int RenderSize(float pixels);

private:
    using Key = std::tuple<std::string, int, bool, int>;
    struct Cached {
        Key key;
        Entry entry;
        SDL_Renderer* owner = nullptr;
    };
    TTF_Font* Font(int index, bool bold, int pixelSize, int outline);
    SDL_Surface* RenderSurface(std::string_view text, int pixelSize, bool bold, int outline);
    void Evict(Cached& c);
    void Open();

    FontSet _fonts;
    std::size_t _capacity;
    bool _opened = false;
    bool _anyFont = false;
    std::vector<bool> _regularOk, _boldOk;
    // Fonts are opened per (list, index, size, outline) and kept in a bounded LRU as well.
    struct OpenFont {
        std::tuple<bool, int, int, int> key;
        TTF_Font* font = nullptr;
    };
    std::list<OpenFont> _openFonts;
    std::list<Cached> _lru;
    std::map<Key, std::list<Cached>::iterator> _index;
};

} // namespace engine
