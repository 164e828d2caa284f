#pragma once
// Draws the scene through SDL_Renderer, with one code path for a window and for an offscreen
// software surface (headless runs, screenshots, tests): the same pixels either way.
//
// As an engine System its LateFrame draws the frame: the main camera's background, then the
// commands of every active Drawable (world, then screen space; see DrawList). It publishes
// itself, its TextureStore and its TextRenderer as services of the engine.
//
// A window's picture is kept from frame to frame, in the back buffer where GLX can show a part
// of it (SubBufferPresent), else in a target texture copied to the window; a frame redraws
// only the rectangle where its commands differ from the shown frame's (see FramePlan), and
// what later opaque rectangles cover is not drawn.
#include "engine/core/System.h"
#include "engine/render/DrawList.h"
#include "engine/render/FramePlan.h"
#include "engine/render/Image.h"
#include "engine/render/SubBufferPresent.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TextureStore.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
union SDL_Event;

namespace engine {

class Engine;

class Renderer : public System {
public:
    /// A software renderer on a surface of the engine's screen size (it follows SetScreenSize).
    /// nullptr (logged) if SDL cannot make one.
    static std::unique_ptr<Renderer> CreateOffscreen(Engine& engine,
                                                     FontSet fonts = FontSet::System());
    /// A renderer of the window: accelerated (with vsync if asked), else software. nullptr
    /// (logged) if neither works. The window must outlive the renderer.
    static std::unique_ptr<Renderer> CreateForWindow(Engine& engine, SDL_Window* window, bool vsync,
                                                     FontSet fonts = FontSet::System());
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// The renderer of the current engine, or nullptr.
    static Renderer* Current();

    /// With false, LateFrame draws only frames that have a capture requested (keeps headless
    /// runs fast). True by default.
    void SetRenderEveryFrame(bool every) { _everyFrame = every; }
    bool RenderEveryFrame() const { return _everyFrame; }
    /// Draws the frame. A window keeps showing its last frame, so a frame whose picture would
    /// be the same (the same draw commands, background, textures and size) is neither drawn
    /// nor presented; otherwise only the part that can differ is drawn again.
    void LateFrame() override;
    /// The window's picture was lost (exposed, restored): the next frame draws whatever it is.
    void Invalidate() { _shownValid = false; }

    /// Draws the whole current scene into the target now (no present).
    void RenderFrame();
    /// Shows the drawn frame in the window; nothing offscreen.
    void Present();
    /// The pixels of the target as last drawn (empty, logged, on failure).
    Image ReadPixels() const;
    /// Draws the current scene now and writes it as a PNG file.
    bool CaptureToPng(const std::filesystem::path& path);
    /// Draws the current scene as if the screen were w x h and returns the pixels; offscreen
    /// renderers only (a window renderer draws at its own size). The screen size is restored.
    Image RenderToImage(int width, int height);
    /// The next LateFrame draws (even when not drawing every frame) and writes the frame here.
    void RequestCapture(std::filesystem::path path);
    bool CapturePending() const { return !_captures.empty(); }
    /// Requested captures that could not be written (each logged).
    int CapturesFailed() const { return _capturesFailed; }

    TextureStore& Textures() { return _textures; }
    TextRenderer& Text() { return _text; }
    bool IsSoftware() const { return _software; }
    bool IsOffscreen() const { return _surface != nullptr; }
    /// Turns vsync on or off on a window renderer (SDL may refuse; then it stays as it was).
    void SetVSync(bool on);
    /// The size of the target in pixels.
    int OutputWidth() const;
    int OutputHeight() const;
    SDL_Renderer* Device() const { return _device; }
    /// Whether draws hidden under later opaque rectangles are left out (on by default; the
    /// picture is the same either way).
    void SetCulling(bool on) { _culling = on; }
    /// Whether a window frame redraws only where it differs from the shown one (on by default;
    /// the picture is the same either way).
    void SetPartialRedraw(bool on) { _partial = on; }
    /// Whether changed rectangles are shown from the back buffer without a swap (see
    /// SubBufferPresent); false after an X error.
    bool ShowsRectangles() const { return _subBuffer != nullptr; }

    struct FrameStats {
        std::size_t commands = 0;
        std::size_t drawCalls = 0; // SDL_RenderGeometry calls after batching
        std::size_t triangles = 0;
        std::size_t texts = 0;
        std::uint64_t framesDrawn = 0;
        std::uint64_t framesUnchanged = 0; // window frames not drawn: the same picture
        std::uint64_t framesPartial = 0;   // window frames drawn only where they changed
        // Of the last frame drawn: the screen area its draws cover over the screen's (1: the
        // screen once), with and without what was culled; draws culled; the share of the
        // screen drawn again.
        double overdraw = 0;
        double overdrawBeforeCulling = 0;
        std::size_t culled = 0;
        double redrawn = 0;
        // The area actually drawn, inside the redrawn part, over the screen's area.
        double drawn = 0;
    };
    const FrameStats& Stats() const { return _stats; }

private:
    Renderer(Engine& engine, FontSet fonts);
    bool MakeOffscreenTarget(int width, int height);
    /// Lays out the frame in _list (and _background); false if there is no target.
    bool BuildFrame();
    /// Lays out _list in _plan.
    void PlanFrame();
    /// Draws the background and the plan's commands inside `regions` (apart from each other)
    /// of the current target.
    void DrawPlan(const FramePlan& plan, const std::vector<RectI>& regions);
    /// Draws the background and the plan's commands inside `region`, adding the area drawn.
    void DrawRegion(const FramePlan& plan, RectI region, double& drawnArea);
    class RegionPass;
    /// A window's picture texture of the output's size; false if there cannot be one.
    bool EnsureCanvas();
    /// (Re)starts showing changed rectangles of the back buffer, if the window can.
    void StartSubBuffer();
    /// Before a frame is drawn: gives the back-buffer path up after an X error, and after a
    /// change of size lets the GL driver take the new size before rectangles are shown again.
    void CheckSubBuffer();
    /// The plan and list just drawn into the canvas are what it shows.
    void KeepAsShown();
    void FlushCaptures();
    static int WatchEvents(void* self, SDL_Event* event);

    Engine& _engine;
    TextureStore _textures;
    TextRenderer _text;
    DrawList _list;
    // What the window shows now, to tell an unchanged frame.
    DrawList _shown;
    FramePlan _plan;
    FramePlan _shownPlan;
    OpaqueRegions _opaque;
    SDL_Texture* _canvas = nullptr; // a window's picture
    std::unique_ptr<SubBufferPresent> _subBuffer;
    std::uint64_t _xErrorsSeen = 0; // X errors already seen
    bool _subBufferRefused = false; // given up after an X error, for good
    bool _vsync = false;
    bool _canvasFailed = false;
    std::atomic<bool> _targetsLost{false}; // set from SDL's event watch
    bool _culling = true;
    bool _partial = true;
    Color _background{0, 0, 0, 1};
    Color _shownBackground{0, 0, 0, 1};
    std::uint64_t _shownTextures = 0;
    bool _shownValid = false;
    bool _drawUnchanged = false; // GLIMMET_DRAW_UNCHANGED=1
    SDL_Renderer* _device = nullptr;
    SDL_Surface* _surface = nullptr; // offscreen target
    SDL_Window* _window = nullptr;
    bool _software = false;
    bool _everyFrame = true;
    std::vector<std::filesystem::path> _captures;
    int _capturesFailed = 0;
    FrameStats _stats;
    struct Scratch;
    std::unique_ptr<Scratch> _scratch;
};

} // namespace engine
