/*
 * Turns UTF-8 text into pixels with SDL_ttf, falling back from font to font. SplitRuns cuts a text
 * into runs that one font can draw, RenderSurface sets the runs on one baseline, and Get keeps the
 * resulting textures for a renderer in a cache that drops the least recently used. Open fonts are
 * cached the same way. Fonts are probed on first use, through Open, and a failure there leaves
 * text undrawn for good.
 */
#include "engine/render/TextRenderer.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
constexpr std::size_t kMaxOpenFonts = 32;
// Fonts are opened at this size to test them and to look up their glyphs; neither depends on the
// size drawn.
constexpr int kProbeSize = 16;
constexpr int kMaxLineWidth = 8192;

/// Decodes one code point at `i` and advances past it; broken sequences give U+FFFD.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 0xE5 >> 4 is 14, so 3 bytes. A stray continuation
    // byte matches nothing and gives 0.
    int len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask drops the length bits: for 3 bytes 0x7F >> 3 is 0x0F, so 0xE5 leaves 5. Each
    // further byte adds six bits.
    char32_t cp = len == 1 ? b0 : b0 & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so a good character right after a cut-off sequence is
            // still decoded.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += len;
    return cp;
}

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0xA0 || c == 0x3000;
}
} // namespace

FontSet FontSet::System() {
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string dejavuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    const std::string wqy = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    return {{dejavu, wqy}, {dejavuBold, wqy}};
}

// Get uses the front entry after trimming the cache, so there must be room for at least one.
TextRenderer::TextRenderer(FontSet fonts, std::size_t cacheEntries)
    : _fonts(std::move(fonts)), _capacity(std::max<std::size_t>(1, cacheEntries)) {}

// SDL frees a renderer's textures along with it, so this must run, or ReleaseDeviceTextures be
// called, while the renderer still exists.
TextRenderer::~TextRenderer() {
    ReleaseDeviceTextures();
    for (OpenFont& f : _openFonts)
        TTF_CloseFont(f.font);
}

void TextRenderer::Open() {
    if (_opened) return;
    // Set before anything can fail, so that a failed start is logged once and not tried again for
    // each text.
    _opened = true;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Error(std::string("text: SDL_ttf could not start, text is not drawn: ") +
                   TTF_GetError());
        return;
    }
    auto check = [this](const std::vector<std::string>& list, std::vector<bool>& ok) {
        ok.assign(list.size(), false);
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (TTF_Font* f = TTF_OpenFont(list[i].c_str(), kProbeSize)) {
                TTF_CloseFont(f);
                ok[i] = true;
                _anyFont = true;
            } else {
                Log::Warning("text: font \"" + list[i] +
                             "\" could not be opened: " + TTF_GetError());
            }
        }
    };
    check(_fonts.regular, _regularOk);
    // A file of both lists is checked once.
    _boldOk.assign(_fonts.bold.size(), false);
    // The fonts not in the regular list are probed together, and boldOnlyIndex leads each result
    // back to its place in the bold list.
    std::vector<std::string> boldOnly;
    std::vector<std::size_t> boldOnlyIndex;
    for (std::size_t i = 0; i < _fonts.bold.size(); ++i) {
        auto it = std::find(_fonts.regular.begin(), _fonts.regular.end(), _fonts.bold[i]);
        if (it != _fonts.regular.end()) {
            _boldOk[i] = _regularOk[std::size_t(it - _fonts.regular.begin())];
        } else {
            boldOnly.push_back(_fonts.bold[i]);
            boldOnlyIndex.push_back(i);
        }
    }
    std::vector<bool> ok;
    check(boldOnly, ok);
    for (std::size_t k = 0; k < boldOnly.size(); ++k)
        _boldOk[boldOnlyIndex[k]] = ok[k];
    if (!_anyFont) Log::Error("text: no font could be opened, text is not drawn");
}

bool TextRenderer::Available() {
    Open();
    return _anyFont;
}

// Gives an open font from the cache, opening it if needed; nullptr if the file failed its probe or
// cannot be opened at this size. The cache owns the font, and a later call that opens another may
// close it, so the pointer is not for keeping.
TTF_Font* TextRenderer::Font(int index, bool bold, int pixelSize, int outline) {
    const std::vector<std::string>& list = bold ? _fonts.bold : _fonts.regular;
    const std::vector<bool>& ok = bold ? _boldOk : _regularOk;
    if (index < 0 || std::size_t(index) >= list.size() || !ok[std::size_t(index)]) return nullptr;
    const auto key = std::make_tuple(bold, index, pixelSize, outline);
    for (auto it = _openFonts.begin(); it != _openFonts.end(); ++it) {
        if (it->key == key) {
            _openFonts.splice(_openFonts.begin(), _openFonts, it);
            return it->font;
        }
    }
    const std::string& path = list[std::size_t(index)];
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) return nullptr;
    // A file that also serves as a regular font has no bold shapes of its own here, so SDL_ttf
    // thickens it. The style stays on the open font, which is why bold is part of the key.
    const bool synthetic = bold && std::find(_fonts.regular.begin(), _fonts.regular.end(), path) !=
                                       _fonts.regular.end();
    if (synthetic) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    if (outline > 0) TTF_SetFontOutline(f, outline);
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    _openFonts.push_front({key, f});
    if (_openFonts.size() > kMaxOpenFonts) {
        TTF_CloseFont(_openFonts.back().font);
        _openFonts.pop_back();
    }
    return f;
}

// Gives each code point to the first font in the list that has its glyph. One that no font has
// goes to the first usable font, which draws its missing-glyph mark.
std::vector<TextRun> TextRenderer::SplitRuns(std::string_view text, bool bold) {
    Open();
    std::vector<TextRun> runs;
    if (!_anyFont) return runs;
    const std::vector<bool>& ok = bold ? _boldOk : _regularOk;
    int firstOk = -1;
    for (std::size_t i = 0; i < ok.size(); ++i)
        if (ok[i]) {
            firstOk = int(i);
            break;
        }
    if (firstOk < 0) return runs;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        const char32_t cp = NextCodePoint(text, i);
        int font = firstOk;
        // A space stays with the run before it, so words in a fallback font are not split into a
        // run for each word and gap.
        if (IsSpace(cp) && !runs.empty()) {
            font = runs.back().font;
        } else {
            for (std::size_t k = 0; k < ok.size(); ++k) {
                TTF_Font* f = ok[k] ? Font(int(k), bold, kProbeSize, 0) : nullptr;
                if (f && TTF_GlyphIsProvided32(f, cp)) {
                    font = int(k);
                    break;
                }
            }
        }
        // Broken UTF-8 becomes U+FFFD so that SDL_ttf never sees it.
        const std::string_view piece =
            cp == 0xFFFD && text.substr(start, i - start) != "\xEF\xBF\xBD"
                ? std::string_view("\xEF\xBF\xBD")
                : text.substr(start, i - start);
        // The runs are passed on as C strings, which a NUL would cut short.
        if (cp == 0) continue;
        if (runs.empty() || runs.back().font != font)
            runs.push_back({std::string(piece), font});
        else
            runs.back().utf8.append(piece);
    }
    return runs;
}

// Runs stand side by side, so their widths add up and the tallest font gives the height. An
// outline is not counted.
Vec2 TextRenderer::Measure(std::string_view text, int pixelSize, bool bold) {
    float w = 0, h = 0;
    for (const TextRun& run : SplitRuns(text, bold)) {
        TTF_Font* f = Font(run.font, bold, pixelSize, 0);
        if (!f) continue;
        int rw = 0, rh = 0;
        TTF_SizeUTF8(f, run.utf8.c_str(), &rw, &rh);
        w += float(rw);
        h = std::max(h, float(TTF_FontHeight(f)));
    }
    return {w, h};
}

// Rounds a wanted size to one of a limited set, so that text that is scaled smoothly does not fill
// the caches. Above 48 it goes in steps of 4: 49 gives 51 / 4 * 4 = 48, and 50 gives 52.
int TextRenderer::RenderSize(float pixels) {
    // Written this way round so that NaN also ends here.
    if (!(pixels > 0)) return 1;
    int r = static_cast<int>(std::lround(std::min(pixels, 512.0f)));
    if (r > 48) r = (r + 2) / 4 * 4;
    return std::clamp(r, 1, 512);
}

SDL_Surface* TextRenderer::RenderSurface(std::string_view text, int pixelSize, bool bold,
                                         int outline) {
    // Fill and outline are laid out alike: runs side by side on one baseline, with a margin of
    // the outline width all round, so that the two images line up when drawn over each other.
    const int margin = std::max(0, outline);
    struct Placed {
        const TextRun* run;
        TTF_Font* font;
        int x, ascent;
    };
    const std::vector<TextRun> runs = SplitRuns(text, bold);
    std::vector<Placed> placed;
    int x = 0, ascent = 0, descent = 0;
    for (const TextRun& run : runs) {
        TTF_Font* f = Font(run.font, bold, pixelSize, 0);
        if (!f) continue;
        int rw = 0, rh = 0;
        if (TTF_SizeUTF8(f, run.utf8.c_str(), &rw, &rh) != 0) continue;
        const int asc = TTF_FontAscent(f);
        placed.push_back({&run, f, x, asc});
        x += rw;
        // Ascent and descent are maximised apart, as fonts differ in both. With ascents of 15 and
        // 18, the first run is drawn 3 pixels lower and the baselines meet.
        ascent = std::max(ascent, asc);
        descent = std::max(descent, TTF_FontHeight(f) - asc);
    }
    const int width = x + 2 * margin, height = ascent + descent + 2 * margin;
    if (placed.empty() || x <= 0 || height <= 0) return nullptr;
    if (width > kMaxLineWidth) {
        Log::Warning("text: a line of " + std::to_string(width) + " px is too wide, not drawn");
        return nullptr;
    }
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    // Transparent white, so that blending coverage in keeps the colour white at the edges.
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
    const SDL_Color white{255, 255, 255, 255};
    for (const Placed& p : placed) {
        // The layout was measured without an outline; the outlined font only supplies the image,
        // so the runs keep the places they have in the fill.
        TTF_Font* f = outline > 0 ? Font(p.run->font, bold, pixelSize, outline) : p.font;
        if (!f) continue;
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, p.run->utf8.c_str(), white);
        if (!s) continue;
        // An outlined glyph image is larger by the outline on every side.
        const int shift = outline > 0 ? outline : 0;
        // With outline 2, a run at x 10 goes to 2 + 10 - 2 = 10; its glyphs start 2 pixels inside
        // the image, at 12, where the padded fill has them.
        SDL_Rect dst{margin + p.x - shift, margin + ascent - p.ascent - shift, s->w, s->h};
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(s, nullptr, out, &dst);
        SDL_FreeSurface(s);
    }
    return out;
}

Image TextRenderer::RenderImage(std::string_view text, int pixelSize, bool bold, int outline) {
    if (text.empty() || !Available()) return {};
    SDL_Surface* s = RenderSurface(text, pixelSize, bold, outline);
    if (!s) return {};
    Image img(s->w, s->h);
    SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32,
                      img.pixels.data(), s->w * 4);
    SDL_FreeSurface(s);
    return img;
}

// Frees the textures but leaves the entry in the list and the index; the caller refills it or
// removes it.
void TextRenderer::Evict(Cached& c) {
    if (c.entry.fill) SDL_DestroyTexture(c.entry.fill);
    if (c.entry.outline) SDL_DestroyTexture(c.entry.outline);
    c.entry = {};
    c.owner = nullptr;
}

// Gives the cached textures of a text, making them on a miss or when they belong to another
// renderer. The entry stays the cache's own: a later call may evict it, so it is to be used at
// once.
const TextRenderer::Entry* TextRenderer::Get(SDL_Renderer* renderer, std::string_view text,
                                             int pixelSize, bool bold, int outline) {
    if (!renderer || text.empty() || !Available()) return nullptr;
    outline = std::max(0, outline);
    Key key{std::string(text), pixelSize, bold, outline};
    if (auto it = _index.find(key); it != _index.end()) {
        // Splicing moves the node without invalidating iterators, so the index still points to it.
        _lru.splice(_lru.begin(), _lru, it->second);
        if (it->second->owner == renderer)
            return it->second->entry.fill ? &it->second->entry : nullptr;
        Evict(*it->second);
    } else {
        _lru.push_front({key, {}, nullptr});
        _index.emplace(key, _lru.begin());
        while (_lru.size() > _capacity) {
            Evict(_lru.back());
            // The key is read from the node, so the index entry goes first.
            _index.erase(_lru.back().key);
            _lru.pop_back();
        }
    }
    Cached& c = _lru.front();
    // Set before rendering, so a text that gives no surface is remembered as empty and not laid
    // out again on each call.
    c.owner = renderer;
    SDL_Surface* fill = RenderSurface(text, pixelSize, bold, 0);
    if (!fill) return nullptr;
    // The outline image is larger by the outline on each side. A fill 40 wide with outline 2 is
    // copied to (2, 2) of a 44 wide surface, so both textures can be drawn at the same place. If
    // either surface cannot be made, the fill is used alone.
    if (outline > 0) {
        // The fill laid out with the outline's margin.
        SDL_Surface* padded = SDL_CreateRGBSurfaceWithFormat(
            0, fill->w + 2 * outline, fill->h + 2 * outline, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* line = RenderSurface(text, pixelSize, bold, outline);
        if (padded && line) {
            SDL_FillRect(padded, nullptr, SDL_MapRGBA(padded->format, 255, 255, 255, 0));
            SDL_Rect dst{outline, outline, fill->w, fill->h};
            // Without blending the pixels are copied as they are, alpha included.
            SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(fill, nullptr, padded, &dst);
            c.entry.outline = SDL_CreateTextureFromSurface(renderer, line);
            SDL_FreeSurface(fill);
            fill = padded;
            padded = nullptr;
            c.entry.margin = outline;
        }
        if (padded) SDL_FreeSurface(padded);
        if (line) SDL_FreeSurface(line);
    }
    c.entry.fill = SDL_CreateTextureFromSurface(renderer, fill);
    c.entry.width = fill->w;
    c.entry.height = fill->h;
    SDL_FreeSurface(fill);
    if (!c.entry.fill) {
        Log::Error(std::string("text: texture could not be made: ") + SDL_GetError());
        // This clears the owner too, so unlike an empty text, a failed texture is tried again on
        // the next call.
        Evict(c);
        return nullptr;
    }
    SDL_SetTextureBlendMode(c.entry.fill, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(c.entry.fill, SDL_ScaleModeLinear);
    if (c.entry.outline) {
        SDL_SetTextureBlendMode(c.entry.outline, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(c.entry.outline, SDL_ScaleModeLinear);
    }
    return &c.entry;
}

// The entries stay, without an owner, and Get renders each again when it is next asked for.
void TextRenderer::ReleaseDeviceTextures() {
    for (Cached& c : _lru)
        Evict(c);
}

} // namespace engine
