/*
 * Turns the drawables' commands into pixels with SDL, in a window or in an offscreen surface.
 * BuildFrame collects the commands into _list, PlanFrame lays them out as _plan, and DrawPlan runs
 * one RegionPass per rectangle to be redrawn. LateFrame compares the new list and plan with _shown
 * and _shownPlan, so that an unchanged frame is skipped and a changed one may be redrawn only in
 * part. That comparison holds only while _shownValid is true, so whatever disturbs the kept
 * picture must clear it. A window's picture is kept in a canvas texture, or in the window itself
 * when a sub-buffer presenter is in use.
 */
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

// Buffers that outlive a single region pass. The white texture belongs to the device, so Release
// must run before that device is destroyed, and the next White call makes a new one for the new
// device.
struct Renderer::Scratch {
    std::vector<SDL_Vertex> vertices;
    // The software renderer ignores additive and multiply blending on untextured rectangles;
    // such geometry samples a white pixel instead.
    SDL_Texture* white = nullptr;
    // Made on first use. If creation fails the result is null and the next call tries again.
    SDL_Texture* White(SDL_Renderer* device) {
        if (!white) {
            white =
                SDL_CreateTexture(device, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
            // All four bytes are equal, so the pixel is opaque white in either byte order.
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

// One region of a frame drawn: its background, then each item of the plan that reaches into
// it, clipped to the region (and to its bands when cut round a cover); following geometry of
// one texture, blend and clip goes to the device as one batch.
class Renderer::RegionPass {
public:
    RegionPass(Renderer& renderer, const FramePlan& plan, RectI region, double& drawnArea);
    void FillBackground();
    void DrawItems();

private:
    using Item = FramePlan::Item;
    /// Whether the item shows inside the region, and its clip there.
    bool Reaches(const Item& item, RectI& clip) const;
    /// An item cut round a cover: drawn once per band, each band its clip.
    void DrawBanded(const Item& item, RectI clip);
    // The caller sets the clip first; DrawBanded calls this once per band with a different clip
    // each time.
    void DrawText(const Item& item);
    /// Draws the geometry item at `first` with those after it that join its batch; returns the
    /// index of the first item not drawn.
    std::size_t DrawBatch(std::size_t first, RectI clip);
    SDL_Texture* GeometryTexture(const Item& item, bool& missing);
    void SetClip(RectI clip);
    void Append(const Item& item, std::uint32_t from, std::uint32_t count);
    void Submit(SDL_Texture* texture, BlendMode blend);

    Renderer& _r;
    const FramePlan& _plan;
    const RectI _region;
    // Sum of the areas drawn, in pixels, carried on from region to region by DrawPlan.
    double& _drawnArea;
    std::vector<SDL_Vertex>& _out;
    // An intersection never has a negative size, so this start value differs from every real clip
    // and the first SetClip of a pass always reaches the device.
    RectI _clip{-1, -1, -1, -1}; // the device's clip as last set
};

namespace {

// Channels outside 0..1 are clamped before scaling, since the cast to eight bits would wrap them.
// Example: 0.5 gives 127.5, which rounds to 128; 1.2 gives 255.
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
    // Three vertices make a triangle, as there is no index list. A pair found upright uses up two
    // triangles; otherwise the window moves on by one, so a rectangle after a lone triangle is
    // still found.
    const std::size_t triangles = v.size() / 3;
    for (std::size_t t = 0; t + 1 < triangles;) {
        SDL_Vertex* q = v.data() + t * 3;
        float x0 = q[0].position.x, x1 = x0, y0 = q[0].position.y, y1 = y0;
        for (int i = 1; i < 6; ++i) {
            x0 = std::min(x0, q[i].position.x), x1 = std::max(x1, q[i].position.x);
            y0 = std::min(y0, q[i].position.y), y1 = std::max(y1, q[i].position.y);
        }
        // Each of the six vertices must sit exactly on a corner of their common bounding box. The
        // comparison can be exact because x0, x1, y0 and y1 are copies of the same values. A box
        // without width or height is left alone.
        bool upright = x1 > x0 && y1 > y0;
        for (int i = 0; i < 6 && upright; ++i)
            upright = (q[i].position.x == x0 || q[i].position.x == x1) &&
                      (q[i].position.y == y0 || q[i].position.y == y1);
        if (!upright) {
            ++t;
            continue;
        }
        // Halves go up for negative edges too, so rectangles that share an edge still share it
        // afterwards. Example: 719.99 becomes 720, 10.5 becomes 11 and -2.5 becomes -2.
        auto snap = [](float e) { return std::floor(e + 0.5f); };
        for (int i = 0; i < 6; ++i) {
            q[i].position.x = snap(q[i].position.x);
            q[i].position.y = snap(q[i].position.y);
        }
        t += 2;
    }
}

// Whether geometry `next`, drawn in the region (`sameClip`: with `head`'s clip there), joins the
// batch `head` starts. A mesh of an odd number of triangles goes alone: the software renderer pairs
// a batch's triangles into rectangles, and the pairs must not depend on which commands the region
// leaves out.
bool JoinsBatch(const FramePlan::Item& head, const FramePlan::Item& next, bool sameClip) {
    // Counts triangles, not vertices: 6 vertices are 2 triangles and may join, 9 are 3 and go
    // alone.
    auto odd = [](const FramePlan::Item& i) { return (i.count / 3) % 2 != 0; };
    // A banded item stays out because it needs a clip of its own for each band. Order is kept,
    // since only items that follow each other in the plan are tried.
    return next.kind == DrawList::Kind::Geometry && next.bandCount == 0 &&
           next.texture == head.texture && next.blend == head.blend && sameClip && !odd(next) &&
           !odd(head);
}

} // namespace

Renderer::Renderer(Engine& engine, FontSet fonts)
    : _engine(engine), _text(std::move(fonts)), _list(&_textures, &_text),
      _shown(&_textures, &_text), _scratch(std::make_unique<Scratch>()) {
    // When on, LateFrame neither skips an unchanged frame nor redraws one in part.
    _drawUnchanged = EnvInteger("GLIMMET_DRAW_UNCHANGED", 0, 0, 1) == 1;
}

// The engine gets plain pointers while the caller owns the renderer; the destructor takes them
// back. Nothing is registered until the target exists, so a failure returns null without leaving
// services behind.
std::unique_ptr<Renderer> Renderer::CreateOffscreen(Engine& engine, FontSet fonts) {
    std::unique_ptr<Renderer> r(new Renderer(engine, std::move(fonts)));
    if (!r->MakeOffscreenTarget(engine.ScreenWidth(), engine.ScreenHeight())) return nullptr;
    engine.AddSystem(r.get());
    engine.SetService<Renderer>(r.get());
    engine.SetService<TextureStore>(&r->_textures);
    engine.SetService<TextRenderer>(&r->_text);
    return r;
}

// Tries an accelerated device first and a software one second; returns null only if there is no
// window or both fail. _window is set after the last early return, so the destructor of a
// half-made renderer does not remove an event watch that was never added.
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
    // Read from the device itself rather than from the flags asked for, because this decides on
    // snapping, cutting round covers and partial redraws.
    r->_software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    r->_window = window;
    r->_vsync = vsync;
    // An X error the server sends back (a present it refused) is logged, not fatal.
    XErrorWatch::Install();
    // Errors counted up to here are not held against the sub-buffer; CheckSubBuffer reacts only to
    // a count that has changed since.
    r->_xErrorsSeen = XErrorWatch::Count();
    // Copying part of the back buffer does not wait for the display: with vsync, swap.
    if (!vsync) r->StartSubBuffer();
    if (r->_subBuffer) Log::Info("renderer: changed rectangles shown without swapping buffers");
    // The watch is identified by function and pointer together, so the destructor must pass the
    // same pair to remove it.
    SDL_AddEventWatch(&Renderer::WatchEvents, r.get());
    Log::Info(std::string("renderer: ") + (info.name ? info.name : "?") +
              (r->_software ? " (software)" : ""));
    engine.AddSystem(r.get());
    engine.SetService<Renderer>(r.get());
    engine.SetService<TextureStore>(&r->_textures);
    engine.SetService<TextRenderer>(&r->_text);
    return r;
}

// Order matters: everything made on the device goes before the device, and the surface goes after
// the software device that draws into it.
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
    // A service is withdrawn only if it is still this renderer's own, so that one registered later
    // by another renderer stays in place.
    if (_engine.Service<Renderer>() == this) _engine.SetService<Renderer>(nullptr);
    if (_engine.Service<TextureStore>() == &_textures) _engine.SetService<TextureStore>(nullptr);
    if (_engine.Service<TextRenderer>() == &_text) _engine.SetService<TextRenderer>(nullptr);
}

Renderer* Renderer::Current() {
    Engine* e = Engine::Current();
    return e ? e->Service<Renderer>() : nullptr;
}

// Also called by BuildFrame when the screen size changes. The software device is bound to its
// surface, so both are replaced, and textures made on the old device must be released first. On
// failure both pointers are null, and BuildFrame then returns false.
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

// The device's real output size in pixels, which can differ from the engine's screen size; 0
// without a device.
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
    // An offscreen renderer has no display to wait for, so the call does nothing there.
    if (!_device || _surface || on == _vsync) return;
    if (SDL_RenderSetVSync(_device, on ? 1 : 0) != 0) return;
    _vsync = on;
    if (on)
        _subBuffer.reset();
    else
        StartSubBuffer();
    // The kept picture now lives elsewhere, in the canvas instead of the window or the other way
    // round, so the next frame has to be drawn whole.
    _shownValid = false;
}

void Renderer::StartSubBuffer() {
    // A refusal after an X error is lasting: turning vsync off again does not bring the sub-buffer
    // back.
    _subBuffer = _subBufferRefused ? nullptr : SubBufferPresent::For(_window, _device);
}

// Must run before a frame chooses where to draw, since dropping the sub-buffer here is what makes
// LateFrame and RenderFrame turn to the canvas.
void Renderer::CheckSubBuffer() {
    if (!_subBuffer) return;
    const std::uint64_t errors = XErrorWatch::Count();
    if (errors != _xErrorsSeen) {
        _xErrorsSeen = errors;
        Log::Warning("renderer: after an X error, frames are presented whole from now on");
        _subBuffer.reset();
        _subBufferRefused = true;
        _shownValid = false;
        return;
    }
    if (_subBuffer->MustDrawWhole(OutputWidth(), OutputHeight())) _shownValid = false;
}

// SDL may call an event watch from another thread, so this only raises a flag, and LateFrame acts
// on it. SDL ignores the return value of a watch.
int Renderer::WatchEvents(void* self, SDL_Event* event) {
    // The picture in a target texture is gone with the device's targets.
    if (event->type == SDL_RENDER_TARGETS_RESET || event->type == SDL_RENDER_DEVICE_RESET)
        static_cast<Renderer*>(self)->_targetsLost = true;
    return 0;
}

// With _everyFrame off, a frame is drawn only if a capture is waiting. Offscreen frames and frames
// with captures are drawn whole through RenderFrame; the rest go through the comparison with the
// last shown frame.
void Renderer::LateFrame() {
    if (!_everyFrame && _captures.empty()) return;
    if (_surface || !_captures.empty()) {
        RenderFrame();
        // Read before Present, because without a canvas the window's buffer is undefined once it
        // has been presented.
        FlushCaptures();
        if (_surface) _shownValid = false;
        Present();
        return;
    }
    if (!BuildFrame()) return;
    // Reading and clearing in one step keeps a loss reported in between from being overwritten.
    if (_targetsLost.exchange(false)) _shownValid = false;
    CheckSubBuffer();
    // Has to come before the test for an unchanged frame: a canvas made anew has no picture yet
    // and clears _shownValid.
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
        // The rectangles lie apart from each other, so no pixel is blended twice. They are right
        // only if _shownPlan describes exactly what the kept picture holds.
        regions = _plan.Damage(_shownPlan);
        if (regions.empty()) {
            // Other commands, the same pixels (e.g. a change wholly off screen).
            ++_stats.framesUnchanged;
            // The pixels are the same but the commands are not, so the new list becomes the one
            // the next frame is compared with.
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

// Swapping instead of copying leaves the older list and plan in _list and _plan, where the next
// BuildFrame and PlanFrame replace their contents. Do not read either as the current frame after
// this call.
void Renderer::KeepAsShown() {
    std::swap(_list, _shown);
    std::swap(_plan, _shownPlan);
    _shownBackground = _background;
    _shownTextures = _textures.Generation();
    _shownValid = true;
}

// Makes the canvas match the output size. A failed creation is remembered and not tried again,
// while an output without area just returns false, so a later frame can try anew.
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
    // The copy to the window must replace its pixels whatever alpha the canvas holds, and nearest
    // sampling keeps them unblurred at equal size.
    SDL_SetTextureBlendMode(_canvas, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(_canvas, SDL_ScaleModeNearest);
    return true;
}

// Only queues the path; the next LateFrame draws and writes it, even when frames are not drawn
// otherwise.
void Renderer::RequestCapture(std::filesystem::path path) {
    _captures.push_back(std::move(path));
}

void Renderer::FlushCaptures() {
    if (_captures.empty()) return;
    // One read serves every queued path.
    const Image img = ReadPixels();
    for (const auto& path : _captures) {
        std::string error;
        if (img.Empty() || !WritePng(img, path, &error)) {
            Log::Error("screenshot \"" + path.string() + "\" not written: " + error);
            ++_capturesFailed;
        }
    }
    // Cleared after failures too, so a path that cannot be written is reported once and not
    // retried each frame.
    _captures.clear();
}

// Draws the whole frame whether or not it changed and leaves presenting to the caller.
// CheckSubBuffer comes before EnsureCanvas for the same reason as in LateFrame.
void Renderer::RenderFrame() {
    if (!BuildFrame()) return;
    CheckSubBuffer();
    PlanFrame();
    const bool canvas = !_subBuffer && EnsureCanvas();
    if (canvas) SDL_SetRenderTarget(_device, _canvas);
    DrawPlan(_plan, {_plan.Screen()});
    if (!canvas && !_subBuffer) {
        // Nothing keeps this picture for later, so the next frame may not build on it.
        _shownValid = false;
        return;
    }
    SDL_SetRenderTarget(_device, nullptr);
    // The whole picture has just been drawn anew, so an earlier loss no longer matters.
    _targetsLost = false;
    KeepAsShown();
}

// Returns false if there is nothing to draw on. Otherwise it fills _list and _background but draws
// nothing.
bool Renderer::BuildFrame() {
    if (_surface &&
        (_surface->w != _engine.ScreenWidth() || _surface->h != _engine.ScreenHeight())) {
        if (!MakeOffscreenTarget(_engine.ScreenWidth(), _engine.ScreenHeight())) return false;
    }
    if (!_device) return false;

    Camera* camera = nullptr;
    // The first camera with isMain wins; failing that, the first one found. Without a camera the
    // default view and an opaque black background are used.
    for (Camera* c : _engine.FindAll<Camera>()) {
        if (c->isMain) {
            camera = c;
            break;
        }
        if (!camera) camera = c;
    }
    OrthoView view;
    if (camera) view = camera->View();
    // The engine's size applies in either case, replacing the default 1080 x 1920 of a view made
    // without a camera.
    view.screenWidth = _engine.ScreenWidth();
    view.screenHeight = _engine.ScreenHeight();

    _background = camera ? camera->backgroundColor : Color{0, 0, 0, 1};
    _list.Clear();
    _list.SetView(view);
    _list.SetWorldClip(camera ? camera->clip : RectI{});
    for (Drawable* d : _engine.FindAll<Drawable>()) {
        // Set before Submit so that each command carries its drawable's creation index, which
        // settles ties in layer and order.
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

// Draws the given regions into the current target and refreshes the statistics. redrawn and drawn
// count only these regions, whereas overdraw and culled describe the whole plan.
void Renderer::DrawPlan(const FramePlan& plan, const std::vector<RectI>& regions) {
    _stats.commands = plan.Items().size();
    _stats.drawCalls = _stats.triangles = _stats.texts = 0;
    double drawnArea = 0, redrawnArea = 0;
    for (const RectI& region : regions) {
        DrawRegion(plan, region, drawnArea);
        redrawnArea += double(region.w) * region.h;
        // Tells the presenter which rectangles ShowDrawn has to bring to the window.
        if (_subBuffer) _subBuffer->Drawn(region);
    }
    SDL_RenderSetClipRect(_device, nullptr);
    // SDL queues draw calls; this sends them off before the target is changed.
    SDL_RenderFlush(_device);
    ++_stats.framesDrawn;
    _stats.overdraw = plan.Coverage();
    _stats.overdrawBeforeCulling = plan.CoverageBeforeCulling();
    _stats.culled = plan.HiddenCount();
    const double screen = double(plan.Screen().w) * plan.Screen().h;
    // Example: one 540 x 960 region of a 1080 x 1920 screen gives 518400 / 2073600 = 0.25.
    _stats.redrawn = screen > 0 ? redrawnArea / screen : 0;
    _stats.drawn = screen > 0 ? drawnArea / screen : 0;
}

void Renderer::DrawRegion(const FramePlan& plan, RectI region, double& drawnArea) {
    // A new pass for each region, because FillBackground resets the device's clip and a remembered
    // one would be out of date.
    RegionPass pass(*this, plan, region, drawnArea);
    pass.FillBackground();
    pass.DrawItems();
}

Renderer::RegionPass::RegionPass(Renderer& renderer, const FramePlan& plan, RectI region,
                                 double& drawnArea)
    : _r(renderer), _plan(plan), _region(region), _drawnArea(drawnArea),
      _out(renderer._scratch->vertices) {
    _out.clear();
}

// Has to run before DrawItems, as it lifts the device's clip without touching _clip. Blending is
// off so that the colour replaces the old pixels, alpha included.
void Renderer::RegionPass::FillBackground() {
    const SDL_Color bg = ToSdl(_r._background);
    const SDL_Rect all{_region.x, _region.y, _region.w, _region.h};
    SDL_RenderSetClipRect(_r._device, nullptr);
    SDL_SetRenderDrawBlendMode(_r._device, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_r._device, bg.r, bg.g, bg.b, bg.a);
    if (_region == _plan.Screen())
        SDL_RenderClear(_r._device);
    else
        SDL_RenderFillRect(_r._device, &all);
}

void Renderer::RegionPass::DrawItems() {
    const std::vector<Item>& items = _plan.Items();
    for (std::size_t k = 0; k < items.size();) {
        const Item& item = items[k];
        RectI clip;
        if (!Reaches(item, clip)) {
            ++k;
            continue;
        }
        if (item.bandCount > 0) {
            DrawBanded(item, clip);
            ++k;
            continue;
        }
        SetClip(clip);
        // Counts the area of a text or of a batch's first item; DrawBatch adds the items that
        // join.
        _drawnArea += _plan.AreaIn(item, clip);
        if (item.kind == DrawList::Kind::Text) {
            ++_r._stats.texts;
            DrawText(item);
            ++k;
        } else {
            k = DrawBatch(k, clip);
        }
    }
}

// The box decides, not the clip: an item may have a clip as large as the region and still touch
// none of its pixels. clip may be written even when the result is false.
bool Renderer::RegionPass::Reaches(const Item& item, RectI& clip) const {
    if (item.hidden) return false;
    clip = Intersect(item.clip, _region);
    return !Intersect(item.box, _region).Empty();
}

void Renderer::RegionPass::DrawBanded(const Item& item, RectI clip) {
    bool missing = false;
    SDL_Texture* texture =
        item.kind == DrawList::Kind::Geometry ? GeometryTexture(item, missing) : nullptr;
    if (missing) return;
    const std::vector<RectI>& bands = _plan.Bands();
    // Every band gets all of the item's vertices again; only the clip differs. The item's shape is
    // therefore never cut itself.
    for (std::uint32_t b = item.firstBand; b < item.firstBand + item.bandCount; ++b) {
        const RectI band = Intersect(bands[b], clip);
        if (band.Empty()) continue;
        SetClip(band);
        _drawnArea += _plan.AreaIn(item, band);
        if (item.kind == DrawList::Kind::Text) {
            DrawText(item);
        } else {
            Append(item, 0, item.count);
            Submit(texture, item.blend);
        }
    }
}

void Renderer::RegionPass::DrawText(const Item& item) {
    // One quad for the outline, if there is one, then one for the fill.
    constexpr std::uint32_t quad = 6;
    // With an outline its quad is vertices 0..5 and the fill 6..11; without one the fill is 0..5.
    // The outline goes first so that the fill lies over it.
    std::uint32_t at = 0;
    if (item.text[0]) {
        Append(item, at, quad);
        Submit(item.text[0], BlendMode::Alpha);
        at += quad;
    }
    Append(item, at, quad);
    Submit(item.text[1], BlendMode::Alpha);
}

// Expects the clip set and the head's area counted by DrawItems. Example: of items A, B, C and D,
// with B outside the region, C matching A and D using another texture, A and C are drawn together
// and D's index is returned.
std::size_t Renderer::RegionPass::DrawBatch(std::size_t first, RectI clip) {
    const std::vector<Item>& items = _plan.Items();
    const Item& head = items[first];
    // A texture that cannot be had draws nothing, but its area still counts as drawn.
    bool missing = false;
    SDL_Texture* texture = GeometryTexture(head, missing);
    if (!missing) Append(head, 0, head.count);
    std::size_t end = first + 1;
    for (; end < items.size(); ++end) {
        const Item& next = items[end];
        RectI nextClip;
        // An item that does not reach the region draws nothing here, so it does not end the batch.
        if (!Reaches(next, nextClip)) continue;
        if (!JoinsBatch(head, next, nextClip == clip)) break;
        if (!missing) Append(next, 0, next.count);
        _drawnArea += _plan.AreaIn(next, nextClip);
    }
    Submit(texture, head.blend);
    return end;
}

// Null has two meanings, which missing tells apart: texture 0 is a plain colour fill and is drawn,
// while a nonzero texture that the store cannot supply is not.
SDL_Texture* Renderer::RegionPass::GeometryTexture(const Item& item, bool& missing) {
    SDL_Texture* texture =
        item.texture ? _r._textures.DeviceTexture(_r._device, item.texture) : nullptr;
    missing = item.texture != 0 && !texture;
    if (item.texture == 0 && item.blend != BlendMode::Alpha)
        texture = _r._scratch->White(_r._device);
    return texture;
}

void Renderer::RegionPass::SetClip(RectI clip) {
    // Saves a device call, and is right only as long as nothing else in the pass changes the clip
    // after FillBackground.
    if (clip == _clip) return;
    _clip = clip;
    const SDL_Rect rect{clip.x, clip.y, clip.w, clip.h};
    SDL_RenderSetClipRect(_r._device, &rect);
}

// from counts from the item's own first vertex. The vertices are copied because Submit may snap
// them, and the plan must stay as laid out for the comparison with the next frame.
void Renderer::RegionPass::Append(const Item& item, std::uint32_t from, std::uint32_t count) {
    const auto& vertices = _plan.Vertices();
    _out.insert(_out.end(), vertices.begin() + item.first + from,
                vertices.begin() + item.first + from + count);
}

// Sends off and empties the gathered vertices. The blend mode is set each time, since one texture
// can serve commands of different modes; without a texture SDL takes the device's draw blend mode.
void Renderer::RegionPass::Submit(SDL_Texture* texture, BlendMode blend) {
    if (_out.empty()) return;
    if (texture)
        SDL_SetTextureBlendMode(texture, ToSdl(blend));
    else
        SDL_SetRenderDrawBlendMode(_r._device, ToSdl(blend));
    if (_r._software) SnapUprightQuads(_out);
    SDL_RenderGeometry(_r._device, texture, _out.data(), int(_out.size()), nullptr, 0);
    ++_r._stats.drawCalls;
    _r._stats.triangles += _out.size() / 3;
    _out.clear();
}

// Does nothing offscreen, where there is no window. If the sub-buffer cannot show its rectangles,
// the buffers are swapped instead.
void Renderer::Present() {
    if (!_device || !_window) return;
    if (_subBuffer) {
        // A swap flushes too; the rectangles must be drawn before they are copied.
        SDL_RenderFlush(_device);
        if (!_subBuffer->ShowDrawn()) SDL_RenderPresent(_device);
        return;
    }
    if (_canvas) {
        SDL_RenderSetClipRect(_device, nullptr);
        // The whole canvas is copied even after a partial redraw, because the window's buffer does
        // not keep its contents between presents.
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
    // RGBA32 has the byte order of PackRgba, so the rows land in the image unconverted, w * 4
    // bytes each.
    const int read =
        SDL_RenderReadPixels(_device, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(), w * 4);
    if (_canvas) SDL_SetRenderTarget(_device, nullptr);
    if (read != 0) {
        Log::Error(std::string("renderer: pixels could not be read: ") + SDL_GetError());
        return {};
    }
    return img;
}

// Draws and writes at once, unlike RequestCapture, which waits for the next LateFrame.
bool Renderer::CaptureToPng(const std::filesystem::path& path) {
    RenderFrame();
    const Image img = ReadPixels();
    // Stays as the reason when the image is empty, since WritePng is then not called.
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
    // The size is changed on the engine, not just here, so that BuildFrame replaces the surface
    // and the drawables lay themselves out for the new size.
    _engine.SetScreenSize(width, height);
    RenderFrame();
    Image img = ReadPixels();
    // Restores only the engine's size; the surface keeps the requested one until the next
    // BuildFrame notices the difference.
    _engine.SetScreenSize(oldW, oldH);
    return img;
}

} // namespace engine
