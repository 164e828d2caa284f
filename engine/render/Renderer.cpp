#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ClipArea.h"
#include "engine/render/Drawable.h"
#include "engine/render/Png.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace engine {

struct Renderer::Scratch {
    std::vector<SDL_Vertex> vertices;
    // The software renderer ignores additive and multiply blending on untextured rectangles;
    // such geometry samples a white pixel instead.
    SDL_Texture* white = nullptr;
    SDL_Texture* White(SDL_Renderer* device) {
        if (!white) {
            white =
                SDL_CreateTexture(device, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
            const Uint32 pixel = 0xFFFFFFFFu;
            if (white) SDL_UpdateTexture(white, nullptr, &pixel, 4);
        }
        return white;
    }
    void Release() {
        if (white) SDL_DestroyTexture(white);
        white = nullptr;
    }
};

namespace {

SDL_Color ToSdl(Color c) {
    auto ch = [](float v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

SDL_BlendMode ToSdl(BlendMode b) {
    switch (b) {
    case BlendMode::Additive:
        return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply:
        return SDL_BLENDMODE_MOD;
    case BlendMode::Alpha:
        break;
    }
    return SDL_BLENDMODE_BLEND;
}

} // namespace

Renderer::Renderer(Engine& engine, FontSet fonts)
    : _engine(engine), _text(std::move(fonts)), _list(&_textures, &_text),
      _shown(&_textures, &_text), _scratch(std::make_unique<Scratch>()) {
    const char* every = std::getenv("GLIMMET_DRAW_UNCHANGED");
    _drawUnchanged = every && std::string_view(every) == "1";
}

std::unique_ptr<Renderer> Renderer::CreateOffscreen(Engine& engine, FontSet fonts) {
    std::unique_ptr<Renderer> r(new Renderer(engine, std::move(fonts)));
    if (!r->MakeOffscreenTarget(engine.ScreenWidth(), engine.ScreenHeight())) return nullptr;
    engine.AddSystem(r.get());
    engine.SetService<Renderer>(r.get());
    engine.SetService<TextureStore>(&r->_textures);
    engine.SetService<TextRenderer>(&r->_text);
    return r;
}

std::unique_ptr<Renderer> Renderer::CreateForWindow(Engine& engine, SDL_Window* window, bool vsync,
                                                    FontSet fonts) {
    if (!window) {
        Log::Error("renderer: no window to draw into");
        return nullptr;
    }
    std::unique_ptr<Renderer> r(new Renderer(engine, std::move(fonts)));
    const Uint32 flags =
        Uint32(SDL_RENDERER_ACCELERATED) | (vsync ? Uint32(SDL_RENDERER_PRESENTVSYNC) : 0u);
    r->_device = SDL_CreateRenderer(window, -1, flags);
    if (!r->_device) {
        Log::Warning(std::string("renderer: no accelerated renderer (") + SDL_GetError() +
                     "), drawing in software");
        r->_device = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r->_device) {
        Log::Error(std::string("renderer: the window has no renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r->_device, &info);
    r->_software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    r->_window = window;
    Log::Info(std::string("renderer: ") + (info.name ? info.name : "?") +
              (r->_software ? " (software)" : ""));
    engine.AddSystem(r.get());
    engine.SetService<Renderer>(r.get());
    engine.SetService<TextureStore>(&r->_textures);
    engine.SetService<TextRenderer>(&r->_text);
    return r;
}

Renderer::~Renderer() {
    _scratch->Release();
    _textures.ReleaseDeviceTextures();
    _text.ReleaseDeviceTextures();
    if (_device) SDL_DestroyRenderer(_device);
    if (_surface) SDL_FreeSurface(_surface);
    _engine.RemoveSystem(this);
    if (_engine.Service<Renderer>() == this) _engine.SetService<Renderer>(nullptr);
    if (_engine.Service<TextureStore>() == &_textures) _engine.SetService<TextureStore>(nullptr);
    if (_engine.Service<TextRenderer>() == &_text) _engine.SetService<TextRenderer>(nullptr);
}

Renderer* Renderer::Current() {
    Engine* e = Engine::Current();
    return e ? e->Service<Renderer>() : nullptr;
}

bool Renderer::MakeOffscreenTarget(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    _scratch->Release();
    _textures.ReleaseDeviceTextures();
    _text.ReleaseDeviceTextures();
    if (_device) SDL_DestroyRenderer(_device);
    if (_surface) SDL_FreeSurface(_surface);
    _device = nullptr;
    _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (_surface) _device = SDL_CreateSoftwareRenderer(_surface);
    if (!_device) {
        Log::Error(std::string("renderer: no offscreen target of ") + std::to_string(width) +
                   " x " + std::to_string(height) + ": " + SDL_GetError());
        if (_surface) SDL_FreeSurface(_surface);
        _surface = nullptr;
        return false;
    }
    _software = true;
    return true;
}

int Renderer::OutputWidth() const {
    int w = 0, h = 0;
    if (_device) SDL_GetRendererOutputSize(_device, &w, &h);
    return w;
}

int Renderer::OutputHeight() const {
    int w = 0, h = 0;
    if (_device) SDL_GetRendererOutputSize(_device, &w, &h);
    return h;
}

void Renderer::SetVSync(bool on) {
    if (_device && !_surface) SDL_RenderSetVSync(_device, on ? 1 : 0);
}

void Renderer::LateFrame() {
    if (!_everyFrame && _captures.empty()) return;
    if (_surface || !_captures.empty()) {
        RenderFrame();
        FlushCaptures();
        _shownValid = false;
        Present();
        return;
    }
    if (!BuildFrame()) return;
    if (_shownValid && !_drawUnchanged && _background == _shownBackground &&
        _textures.Generation() == _shownTextures && _list.SameAs(_shown)) {
        ++_stats.framesUnchanged;
        return;
    }
    DrawFrame();
    Present();
    std::swap(_list, _shown);
    _shownBackground = _background;
    _shownTextures = _textures.Generation();
    _shownValid = true;
}

void Renderer::RequestCapture(std::filesystem::path path) {
    _captures.push_back(std::move(path));
}

void Renderer::FlushCaptures() {
    if (_captures.empty()) return;
    const Image img = ReadPixels();
    for (const auto& path : _captures) {
        std::string error;
        if (img.Empty() || !WritePng(img, path, &error)) {
            Log::Error("screenshot \"" + path.string() + "\" not written: " + error);
            ++_capturesFailed;
        }
    }
    _captures.clear();
}

void Renderer::RenderFrame() {
    if (BuildFrame()) DrawFrame();
}

bool Renderer::BuildFrame() {
    if (_surface &&
        (_surface->w != _engine.ScreenWidth() || _surface->h != _engine.ScreenHeight())) {
        if (!MakeOffscreenTarget(_engine.ScreenWidth(), _engine.ScreenHeight())) return false;
    }
    if (!_device) return false;

    Camera* camera = nullptr;
    for (Camera* c : _engine.FindAll<Camera>()) {
        if (c->isMain) {
            camera = c;
            break;
        }
        if (!camera) camera = c;
    }
    OrthoView view;
    if (camera) view = camera->View();
    view.screenWidth = _engine.ScreenWidth();
    view.screenHeight = _engine.ScreenHeight();

    _background = camera ? camera->backgroundColor : Color{0, 0, 0, 1};
    _list.Clear();
    _list.SetView(view);
    _list.SetWorldClip(camera ? camera->clip : RectI{});
    for (Drawable* d : _engine.FindAll<Drawable>()) {
        _list.BeginSource(d->CreationIndex());
        const ClipArea* clip = ClipArea::Around(d->Owner());
        if (clip) _list.PushClip(clip->ScreenRect(view));
        d->Submit(_list);
        if (clip) _list.PopClip();
    }
    return true;
}

void Renderer::DrawFrame() {
    const SDL_Color bg = ToSdl(_background);
    SDL_RenderSetClipRect(_device, nullptr);
    SDL_SetRenderDrawBlendMode(_device, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_device, bg.r, bg.g, bg.b, bg.a);
    SDL_RenderClear(_device);
    DrawCommands(_list);
    SDL_RenderSetClipRect(_device, nullptr);
    SDL_RenderFlush(_device);
    ++_stats.framesDrawn;
}

void Renderer::DrawCommands(const DrawList& list) {
    const auto& commands = list.Commands();
    const auto& vertices = list.Vertices();
    const auto& indices = list.Indices();
    const OrthoView& view = list.View();
    const float ppu = view.PixelsPerUnit();
    const std::vector<std::uint32_t> order = list.SortedOrder();
    std::vector<SDL_Vertex>& out = _scratch->vertices;

    _stats.commands = commands.size();
    _stats.drawCalls = _stats.triangles = _stats.texts = 0;
    // A command's clip: its own, and for world commands also the camera's.
    const RectI& worldClip = list.WorldClip();
    auto clipKey = [&](const DrawList::Command& c) {
        const bool limited = c.space == DrawSpace::World && !worldClip.Empty();
        return c.clip * 2 + (limited ? 1 : 0);
    };
    int currentClip = -5;
    auto setClip = [&](const DrawList::Command& c) {
        const int key = clipKey(c);
        if (key == currentClip) return;
        currentClip = key;
        const bool limited = (key & 1) != 0;
        if (c.clip < 0 && !limited) {
            SDL_RenderSetClipRect(_device, nullptr);
            return;
        }
        RectI r = c.clip >= 0 ? list.Clips()[std::size_t(c.clip)] : worldClip;
        if (c.clip >= 0 && limited) {
            const int x0 = std::max(r.x, worldClip.x), y0 = std::max(r.y, worldClip.y);
            const int x1 = std::min(r.x + r.w, worldClip.x + worldClip.w);
            const int y1 = std::min(r.y + r.h, worldClip.y + worldClip.h);
            r = {x0, y0, x1 - x0, y1 - y0};
        }
        const SDL_Rect rect{r.x, r.y, std::max(0, r.w), std::max(0, r.h)};
        SDL_RenderSetClipRect(_device, &rect);
    };
    auto submit = [&](SDL_Texture* tex, BlendMode blend) {
        if (out.empty()) return;
        if (tex)
            SDL_SetTextureBlendMode(tex, ToSdl(blend));
        else
            SDL_SetRenderDrawBlendMode(_device, ToSdl(blend));
        SDL_RenderGeometry(_device, tex, out.data(), int(out.size()), nullptr, 0);
        ++_stats.drawCalls;
        _stats.triangles += out.size() / 3;
        out.clear();
    };

    for (std::size_t k = 0; k < order.size();) {
        const DrawList::Command& c = commands[order[k]];
        setClip(c);
        if (c.kind == DrawList::Kind::Text) {
            const DrawList::TextItem& t = list.Texts()[c.first];
            const bool world = c.space == DrawSpace::World;
            const float unitPixels = world ? ppu : 1.0f;
            const float pixelEm = t.style.size * unitPixels;
            ++k;
            if (!(pixelEm > 0)) continue;
            const int px = TextRenderer::RenderSize(pixelEm);
            const float scale = pixelEm / float(px);
            int outline = 0;
            if (t.style.outline > 0)
                outline = std::max(1, int(std::lround(t.style.outline * unitPixels / scale)));
            const TextRenderer::Entry* e = _text.Get(_device, t.text, px, t.style.bold, outline);
            if (!e) continue;
            ++_stats.texts;
            const Vec2 anchor = world ? view.WorldToScreen(t.anchor) : t.anchor;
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
            auto quad = [&](SDL_Texture* tex, Color color) {
                const SDL_Color col = ToSdl(color);
                for (int i : {0, 1, 2, 0, 2, 3})
                    out.push_back({p[i], col, {uv[i].x, uv[i].y}});
                submit(tex, BlendMode::Alpha);
            };
            if (e->outline) quad(e->outline, t.style.outlineColor);
            quad(e->fill, t.style.color);
            continue;
        }

        // A batch: following geometry of the same texture, blend and clip.
        SDL_Texture* tex = c.texture ? _textures.DeviceTexture(_device, c.texture) : nullptr;
        const bool missing = c.texture != 0 && !tex;
        if (c.texture == 0 && c.blend != BlendMode::Alpha) tex = _scratch->White(_device);
        std::size_t end = k;
        while (end < order.size()) {
            const DrawList::Command& n = commands[order[end]];
            if (n.kind != DrawList::Kind::Geometry || n.texture != c.texture ||
                n.blend != c.blend || clipKey(n) != clipKey(c))
                break;
            if (!missing) {
                const bool world = n.space == DrawSpace::World;
                for (std::uint32_t i = n.first; i < n.first + n.count; ++i) {
                    const DrawVertex& v = vertices[std::size_t(indices[i])];
                    const Vec2 s = world ? view.WorldToScreen(v.position) : v.position;
                    out.push_back({{s.x, s.y}, ToSdl(v.color), {v.uv.x, v.uv.y}});
                }
            }
            ++end;
        }
        submit(tex, c.blend);
        k = end;
    }
}

void Renderer::Present() {
    if (_device && _window) SDL_RenderPresent(_device);
}

Image Renderer::ReadPixels() const {
    const int w = OutputWidth(), h = OutputHeight();
    if (!_device || w <= 0 || h <= 0) return {};
    Image img(w, h);
    if (SDL_RenderReadPixels(_device, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(), w * 4) !=
        0) {
        Log::Error(std::string("renderer: pixels could not be read: ") + SDL_GetError());
        return {};
    }
    return img;
}

bool Renderer::CaptureToPng(const std::filesystem::path& path) {
    RenderFrame();
    const Image img = ReadPixels();
    std::string error = "nothing was drawn";
    if (!img.Empty() && WritePng(img, path, &error)) return true;
    Log::Error("screenshot \"" + path.string() + "\" not written: " + error);
    return false;
}

Image Renderer::RenderToImage(int width, int height) {
    if (!_surface) {
        Log::Error("renderer: RenderToImage needs an offscreen renderer");
        return {};
    }
    if (width <= 0 || height <= 0) {
        Log::Error("renderer: RenderToImage of " + std::to_string(width) + " x " +
                   std::to_string(height) + " refused");
        return {};
    }
    const int oldW = _engine.ScreenWidth(), oldH = _engine.ScreenHeight();
    _engine.SetScreenSize(width, height);
    RenderFrame();
    Image img = ReadPixels();
    _engine.SetScreenSize(oldW, oldH);
    return img;
}

} // namespace engine
