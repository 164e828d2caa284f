#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/core/EnvNumber.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ClipArea.h"
#include "engine/render/Drawable.h"
#include "engine/render/Png.h"
#include "engine/render/XErrorWatch.h"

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

// Swaps after a change of the window's size before rectangles of the back buffer are shown.
constexpr int kSettleSwaps = 2;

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

// SDL's software renderer draws two triangles that make an upright rectangle as a rectangle of
// whole pixels, cutting its position and size down: an edge at 719.99 loses the last column. GL
// covers the pixels whose centres are inside. Putting such rectangles' edges on the nearest
// pixel boundary gives the software picture the same pixels. Triangles pair as SDL pairs them.
void SnapUprightQuads(std::vector<SDL_Vertex>& v) {
    const std::size_t triangles = v.size() / 3;
    for (std::size_t t = 0; t + 1 < triangles;) {
        SDL_Vertex* q = v.data() + t * 3;
        float x0 = q[0].position.x, x1 = x0, y0 = q[0].position.y, y1 = y0;
        for (int i = 1; i < 6; ++i) {
            x0 = std::min(x0, q[i].position.x), x1 = std::max(x1, q[i].position.x);
            y0 = std::min(y0, q[i].position.y), y1 = std::max(y1, q[i].position.y);
        }
        bool upright = x1 > x0 && y1 > y0;
        for (int i = 0; i < 6 && upright; ++i)
            upright = (q[i].position.x == x0 || q[i].position.x == x1) &&
                      (q[i].position.y == y0 || q[i].position.y == y1);
        if (!upright) {
            ++t;
            continue;
        }
        auto snap = [](float e) { return std::floor(e + 0.5f); };
        for (int i = 0; i < 6; ++i) {
            q[i].position.x = snap(q[i].position.x);
            q[i].position.y = snap(q[i].position.y);
        }
        t += 2;
    }
}

} // namespace

Renderer::Renderer(Engine& engine, FontSet fonts)
    : _engine(engine), _text(std::move(fonts)), _list(&_textures, &_text),
      _shown(&_textures, &_text), _scratch(std::make_unique<Scratch>()) {
    _drawUnchanged = EnvInteger("GLIMMET_DRAW_UNCHANGED", 0, 0, 1) == 1;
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
    r->_vsync = vsync;
    // An X error the server sends back (a present it refused) is logged, not fatal.
    XErrorWatch::Install();
    r->_xErrorsSeen = XErrorWatch::Count();
    // Copying part of the back buffer does not wait for the display: with vsync, swap.
    if (!vsync) r->StartSubBuffer();
    if (r->_subBuffer) Log::Info("renderer: changed rectangles shown without swapping buffers");
    SDL_AddEventWatch(&Renderer::WatchEvents, r.get());
    Log::Info(std::string("renderer: ") + (info.name ? info.name : "?") +
              (r->_software ? " (software)" : ""));
    engine.AddSystem(r.get());
    engine.SetService<Renderer>(r.get());
    engine.SetService<TextureStore>(&r->_textures);
    engine.SetService<TextRenderer>(&r->_text);
    return r;
}

Renderer::~Renderer() {
    if (_window) SDL_DelEventWatch(&Renderer::WatchEvents, this);
    _subBuffer.reset();
    if (_canvas) SDL_DestroyTexture(_canvas);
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
    if (!_device || _surface || on == _vsync) return;
    if (SDL_RenderSetVSync(_device, on ? 1 : 0) != 0) return;
    _vsync = on;
    if (on)
        _subBuffer.reset();
    else
        StartSubBuffer();
    _shownValid = false;
}

void Renderer::StartSubBuffer() {
    _subBuffer = _subBufferRefused ? nullptr : SubBufferPresent::For(_window, _device);
    _unshown.clear();
    _subBufferWidth = OutputWidth();
    _subBufferHeight = OutputHeight();
    _settleFrames = 0;
}

void Renderer::CheckSubBuffer() {
    if (!_subBuffer) return;
    const std::uint64_t errors = XErrorWatch::Count();
    if (errors != _xErrorsSeen) {
        _xErrorsSeen = errors;
        Log::Warning("renderer: after an X error, frames are presented whole from now on");
        _subBuffer.reset();
        _subBufferRefused = true;
        _unshown.clear();
        _settleFrames = 0;
        _shownValid = false;
        return;
    }
    // Mesa's software GL learns a window's new size only when buffers are swapped: a copy of
    // rectangles before that reads the old buffer (a stale picture) or outside it (the server
    // refuses it). So a frame or two are drawn whole and swapped first.
    const int w = OutputWidth(), h = OutputHeight();
    if (w != _subBufferWidth || h != _subBufferHeight) {
        _subBufferWidth = w;
        _subBufferHeight = h;
        _settleFrames = kSettleSwaps + 1;
    }
    // Each drawn whole: a swap leaves the back buffer undefined.
    if (_settleFrames > 0) _shownValid = false;
}

int Renderer::WatchEvents(void* self, SDL_Event* event) {
    // The picture in a target texture is gone with the device's targets.
    if (event->type == SDL_RENDER_TARGETS_RESET || event->type == SDL_RENDER_DEVICE_RESET)
        static_cast<Renderer*>(self)->_targetsLost = true;
    return 0;
}

void Renderer::LateFrame() {
    if (!_everyFrame && _captures.empty()) return;
    if (_surface || !_captures.empty()) {
        RenderFrame();
        FlushCaptures();
        if (_surface) _shownValid = false;
        Present();
        return;
    }
    if (!BuildFrame()) return;
    if (_targetsLost.exchange(false)) _shownValid = false;
    CheckSubBuffer();
    const bool canvas = !_subBuffer && EnsureCanvas();
    if (_shownValid && !_drawUnchanged && _background == _shownBackground &&
        _textures.Generation() == _shownTextures && _list.SameAs(_shown)) {
        ++_stats.framesUnchanged;
        return;
    }
    // A GL scissor cuts exactly; the software renderer's clipped, scaled copies of rectangles
    // can land a pixel off at the clip's edge, so it draws a changed frame whole.
    const bool whole = !(canvas || _subBuffer) || _software || !_partial || !_shownValid ||
                       _drawUnchanged || !(_background == _shownBackground) ||
                       _textures.Generation() != _shownTextures;
    PlanFrame();
    std::vector<RectI> regions{_plan.Screen()};
    if (!whole) {
        regions = _plan.Damage(_shownPlan);
        if (regions.empty()) {
            // Other commands, the same pixels (e.g. a change wholly off screen).
            ++_stats.framesUnchanged;
            KeepAsShown();
            return;
        }
    }
    if (canvas) SDL_SetRenderTarget(_device, _canvas);
    DrawPlan(_plan, regions);
    if (canvas) SDL_SetRenderTarget(_device, nullptr);
    if (!whole) ++_stats.framesPartial;
    Present();
    // Without a canvas the window still shows this frame until the next present.
    KeepAsShown();
}

void Renderer::KeepAsShown() {
    std::swap(_list, _shown);
    std::swap(_plan, _shownPlan);
    _shownBackground = _background;
    _shownTextures = _textures.Generation();
    _shownValid = true;
}

bool Renderer::EnsureCanvas() {
    if (!_window || !_device || _canvasFailed) return false;
    const int w = OutputWidth(), h = OutputHeight();
    int cw = 0, ch = 0;
    if (_canvas) SDL_QueryTexture(_canvas, nullptr, nullptr, &cw, &ch);
    if (_canvas && cw == w && ch == h) return true;
    if (_canvas) SDL_DestroyTexture(_canvas);
    _canvas = nullptr;
    _shownValid = false;
    if (w <= 0 || h <= 0) return false;
    _canvas = SDL_CreateTexture(_device, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!_canvas) {
        Log::Warning(std::string("renderer: no target texture for the window's picture (") +
                     SDL_GetError() + "): every changed frame is drawn whole");
        _canvasFailed = true;
        return false;
    }
    SDL_SetTextureBlendMode(_canvas, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(_canvas, SDL_ScaleModeNearest);
    return true;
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
    if (!BuildFrame()) return;
    CheckSubBuffer();
    PlanFrame();
    const bool canvas = !_subBuffer && EnsureCanvas();
    if (canvas) SDL_SetRenderTarget(_device, _canvas);
    DrawPlan(_plan, {_plan.Screen()});
    if (!canvas && !_subBuffer) {
        _shownValid = false;
        return;
    }
    SDL_SetRenderTarget(_device, nullptr);
    _targetsLost = false;
    KeepAsShown();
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

void Renderer::PlanFrame() {
    // Cutting a draw round a cover needs a clip that cuts exactly (see LateFrame).
    _plan.Build(_list, _text, _device, _textures, _culling ? &_opaque : nullptr, !_software);
}

void Renderer::DrawPlan(const FramePlan& plan, const std::vector<RectI>& regions) {
    _stats.commands = plan.Items().size();
    _stats.drawCalls = _stats.triangles = _stats.texts = 0;
    double drawnArea = 0, redrawnArea = 0;
    for (const RectI& region : regions) {
        DrawRegion(plan, region, drawnArea);
        redrawnArea += double(region.w) * region.h;
        _unshown.push_back(region);
    }
    SDL_RenderSetClipRect(_device, nullptr);
    SDL_RenderFlush(_device);
    ++_stats.framesDrawn;
    _stats.overdraw = plan.Coverage();
    _stats.overdrawBeforeCulling = plan.CoverageBeforeCulling();
    _stats.culled = plan.HiddenCount();
    const double screen = double(plan.Screen().w) * plan.Screen().h;
    _stats.redrawn = screen > 0 ? redrawnArea / screen : 0;
    _stats.drawn = screen > 0 ? drawnArea / screen : 0;
}

void Renderer::DrawRegion(const FramePlan& plan, RectI region, double& drawnArea) {
    const auto& items = plan.Items();
    const auto& vertices = plan.Vertices();
    std::vector<SDL_Vertex>& out = _scratch->vertices;
    out.clear();

    const SDL_Color bg = ToSdl(_background);
    const SDL_Rect all{region.x, region.y, region.w, region.h};
    SDL_RenderSetClipRect(_device, nullptr);
    SDL_SetRenderDrawBlendMode(_device, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_device, bg.r, bg.g, bg.b, bg.a);
    if (region == plan.Screen())
        SDL_RenderClear(_device);
    else
        SDL_RenderFillRect(_device, &all);

    RectI currentClip{-1, -1, -1, -1};
    auto setClip = [&](RectI r) {
        if (r == currentClip) return;
        currentClip = r;
        const SDL_Rect rect{r.x, r.y, r.w, r.h};
        SDL_RenderSetClipRect(_device, &rect);
    };
    auto submit = [&](SDL_Texture* tex, BlendMode blend) {
        if (out.empty()) return;
        if (tex)
            SDL_SetTextureBlendMode(tex, ToSdl(blend));
        else
            SDL_SetRenderDrawBlendMode(_device, ToSdl(blend));
        if (_software) SnapUprightQuads(out);
        SDL_RenderGeometry(_device, tex, out.data(), int(out.size()), nullptr, 0);
        ++_stats.drawCalls;
        _stats.triangles += out.size() / 3;
        out.clear();
    };
    auto append = [&](const FramePlan::Item& item, std::uint32_t from, std::uint32_t count) {
        out.insert(out.end(), vertices.begin() + item.first + from,
                   vertices.begin() + item.first + from + count);
    };
    // Whether a command is drawn inside the region, and its clip there.
    auto drawn = [&](const FramePlan::Item& item, RectI& clip) {
        if (item.hidden) return false;
        clip = Intersect(item.clip, region);
        return !Intersect(item.box, region).Empty();
    };

    for (std::size_t k = 0; k < items.size();) {
        const FramePlan::Item& c = items[k];
        RectI clip;
        if (!drawn(c, clip)) {
            ++k;
            continue;
        }
        if (c.bandCount > 0) {
            // Drawn round what covers it: once per band, each band its clip.
            ++k;
            SDL_Texture* tex = c.texture ? _textures.DeviceTexture(_device, c.texture) : nullptr;
            if (c.kind == DrawList::Kind::Geometry && c.texture != 0 && !tex) continue;
            if (c.kind == DrawList::Kind::Geometry && c.texture == 0 && c.blend != BlendMode::Alpha)
                tex = _scratch->White(_device);
            for (std::uint32_t b = c.firstBand; b < c.firstBand + c.bandCount; ++b) {
                const RectI band = Intersect(plan.Bands()[b], clip);
                if (band.Empty()) continue;
                setClip(band);
                drawnArea += plan.AreaIn(c, band);
                if (c.kind == DrawList::Kind::Text) {
                    std::uint32_t at = 0;
                    if (c.text[0]) {
                        append(c, at, 6);
                        submit(c.text[0], BlendMode::Alpha);
                        at += 6;
                    }
                    append(c, at, 6);
                    submit(c.text[1], BlendMode::Alpha);
                } else {
                    append(c, 0, c.count);
                    submit(tex, c.blend);
                }
            }
            continue;
        }
        setClip(clip);
        drawnArea += plan.AreaIn(c, clip);
        if (c.kind == DrawList::Kind::Text) {
            ++k;
            ++_stats.texts;
            const std::uint32_t quad = 6;
            std::uint32_t at = 0;
            if (c.text[0]) {
                append(c, at, quad);
                submit(c.text[0], BlendMode::Alpha);
                at += quad;
            }
            append(c, at, quad);
            submit(c.text[1], BlendMode::Alpha);
            continue;
        }

        // A batch: following geometry of the same texture, blend and clip. A mesh of an odd
        // number of triangles goes alone: the software renderer pairs a batch's triangles into
        // rectangles, and the pairs must not depend on which commands the region leaves out.
        SDL_Texture* tex = c.texture ? _textures.DeviceTexture(_device, c.texture) : nullptr;
        const bool missing = c.texture != 0 && !tex;
        if (c.texture == 0 && c.blend != BlendMode::Alpha) tex = _scratch->White(_device);
        auto odd = [](const FramePlan::Item& i) { return (i.count / 3) % 2 != 0; };
        std::size_t end = k;
        while (end < items.size()) {
            const FramePlan::Item& n = items[end];
            RectI nclip;
            if (!drawn(n, nclip)) {
                ++end;
                continue;
            }
            if (n.kind != DrawList::Kind::Geometry || n.bandCount > 0 || n.texture != c.texture ||
                n.blend != c.blend || !(nclip == clip) || (end > k && (odd(n) || odd(c))))
                break;
            if (!missing) append(n, 0, n.count);
            if (end > k) drawnArea += plan.AreaIn(n, nclip);
            ++end;
        }
        submit(tex, c.blend);
        k = end;
    }
}

void Renderer::Present() {
    if (!_device || !_window) return;
    if (_subBuffer && _settleFrames > 1) {
        --_settleFrames;
        _unshown.clear();
        SDL_RenderPresent(_device);
        return;
    }
    if (_subBuffer) {
        if (_settleFrames > 0) --_settleFrames;
        SDL_RenderFlush(_device);
        for (const RectI& r : _unshown)
            _subBuffer->Show(r, OutputHeight());
        _unshown.clear();
        return;
    }
    if (_canvas) {
        SDL_RenderSetClipRect(_device, nullptr);
        SDL_RenderCopy(_device, _canvas, nullptr, nullptr);
    }
    SDL_RenderPresent(_device);
}

Image Renderer::ReadPixels() const {
    const int w = OutputWidth(), h = OutputHeight();
    if (!_device || w <= 0 || h <= 0) return {};
    Image img(w, h);
    // A window's picture is its canvas (the window's own buffer is undefined after a present).
    if (_canvas) SDL_SetRenderTarget(_device, _canvas);
    const int read =
        SDL_RenderReadPixels(_device, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(), w * 4);
    if (_canvas) SDL_SetRenderTarget(_device, nullptr);
    if (read != 0) {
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
