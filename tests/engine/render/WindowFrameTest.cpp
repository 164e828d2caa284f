// A window renderer draws a frame only when its picture would change; SDL's dummy video driver
// gives it a real window surface without a display.
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

#include <SDL.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace engine;

namespace {

// Counts the frames a renderer draws, then compares the pixels of its shortcuts with those of full
// drawing. The fixture owns one engine, window and renderer, and its tests read the renderer's
// running counters before and after an engine step. The two GL tests build Scene in a GlWindow
// instead: one keeps a pair of windows in step, with partial redraw off in the second, while the
// other renders one window twice, with culling on and then off. Scene::Frame changes the scene and
// must run before the picture it is meant to affect.
class WindowFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads this hint when the video subsystem starts, so it has to be set before the init
        // call.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("t", 0, 0, 200, 100, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        engine = std::make_unique<Engine>();
        engine->SetScreenSize(200, 100);
        renderer = Renderer::CreateForWindow(*engine, window, false);
        ASSERT_NE(renderer, nullptr);
        // The engine gets a plain pointer while the fixture keeps ownership, which is why TearDown
        // has to take the renderer out again before freeing it.
        engine->AddSystem(renderer.get());
        camera = engine->CreateObject("camera")->AddComponent<Camera>();
        Object* o = engine->CreateObject("square");
        sprite = o->AddComponent<SpriteRenderer>();
        sprite->sprite =
            renderer->Textures().AddSprite(Image(8, 8, PackRgba(Rgba8{200, 0, 0, 255})), "sq", 4);
    }
    void TearDown() override {
        sprite = nullptr;
        camera = nullptr;
        // GoogleTest calls TearDown even when an assertion in SetUp has failed, so each of these
        // may still be null. The order runs backwards through SetUp: the renderer leaves the
        // engine, is freed, and only then do the engine and the window it was made from go.
        if (engine && renderer) engine->RemoveSystem(renderer.get());
        renderer.reset();
        engine.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    /// Frames drawn by one more engine frame (0 or 1).
    std::uint64_t DrawnByAFrame() {
        // The counter runs over the renderer's whole life, so only the difference tells what this
        // one step did.
        const std::uint64_t before = renderer->Stats().framesDrawn;
        engine->StepFrame(1.0 / 60);
        return renderer->Stats().framesDrawn - before;
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Renderer> renderer;
    Camera* camera = nullptr;
    SpriteRenderer* sprite = nullptr;
};

TEST_F(WindowFrameTest, OnlyAFrameWithAnotherPictureIsDrawn) {
    EXPECT_EQ(DrawnByAFrame(), 1u) << "the first frame";
    EXPECT_EQ(DrawnByAFrame(), 0u) << "nothing changed";
    EXPECT_EQ(DrawnByAFrame(), 0u);
    // Of the three steps so far, the first drew and the other two were skipped.
    EXPECT_EQ(renderer->Stats().framesUnchanged, 2u);

    // The changes pile up, as none is undone before the next. Their order matters: the texture is
    // updated while its sprite still shows, and hiding comes after everything that needs the
    // sprite visible.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"the sprite moves",
         [&] {
             sprite->Owner().SetLocalPosition({1, 0, 0});
         }},
        {"its tint changes",
         [&] {
             sprite->color = Color{1, 1, 1, 0.5f};
         }},
        {"the camera moves",
         [&] {
             camera->Owner().SetLocalPosition({0, 1, -10});
         }},
        {"the background changes",
         [&] {
             camera->backgroundColor = Color{0, 0, 1, 1};
         }},
        {"its texture's pixels change",
         [&] {
             renderer->Textures().Update(sprite->sprite.texture,
                                         Image(8, 8, PackRgba(Rgba8{0, 200, 0, 255})));
         }},
        {"the sprite is hidden", [&] { sprite->Owner().SetActive(false); }},
        {"the window's picture is lost", [&] { renderer->Invalidate(); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        EXPECT_EQ(DrawnByAFrame(), 1u) << what;
        // A second step without a change shows that the renderer has taken the new picture as its
        // reference and does not simply go on drawing.
        EXPECT_EQ(DrawnByAFrame(), 0u) << "after: " << what;
    }
}

TEST_F(WindowFrameTest, ACaptureAlwaysDrawsAndKeepsThePictureShown) {
    // The process id keeps test processes running at the same time from sharing one file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("glimmet_window_frame_" + std::to_string(::getpid()) + ".png");
    EXPECT_EQ(DrawnByAFrame(), 1u);
    // The step before has settled the picture, so the draw that follows can only come from this
    // request.
    renderer->RequestCapture(path);
    EXPECT_EQ(DrawnByAFrame(), 1u) << "a capture draws, whatever the picture";
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(DrawnByAFrame(), 0u) << "what the capture drew is what the window shows";
    sprite->Owner().SetLocalPosition({2, 0, 0});
    EXPECT_EQ(DrawnByAFrame(), 1u);
    std::filesystem::remove(path);
}

// Lines of text in window pixels.
class Labels : public Drawable {
public:
    std::string text = "Score 10";
    void Submit(DrawList& list) override {
        TextStyle style;
        style.size = 18;
        style.outline = 0.1f;
        // Scene::Frame replaces this first line's text at frame 10; the second stays the same
        // throughout, so a redraw must leave it intact.
        list.Text({DrawSpace::Screen, 5, 0}, text, {60, 20}, style);
        list.Text({DrawSpace::Screen, 5, 0}, "still", {160, 85}, style);
    }
};

// What both windows of the comparison show: a background, a turned moving sprite under a
// translucent one, a still one, one that comes and goes, and text.
struct Scene {
    SpriteRenderer* mover = nullptr;
    SpriteRenderer* ghost = nullptr;
    SpriteRenderer* blinker = nullptr;
    Labels* labels = nullptr;

    Scene(Engine& engine, Renderer& renderer) {
        TextureStore& store = renderer.Textures();
        // Gives each picture an object of its own and returns its component, so that the caller
        // can still set order or tint. The pointers kept in Scene are not owned by it.
        auto add = [&](const std::string& name, Image image, Vec2 position, Vec2 size) {
            Object* o = engine.CreateObject(name);
            o->SetLocalPosition({position.x, position.y, 0});
            auto* sr = o->AddComponent<SpriteRenderer>();
            sr->sprite = store.AddSprite(std::move(image), name, 4);
            sr->size = size;
            return sr;
        };
        add("background", Image(8, 8, PackRgba(Rgba8{30, 60, 90, 255})), {0, 0}, {20, 10})
            ->sortingOrder = -10;
        Image pattern(8, 8);
        // Red grows with x and green with y, up to 7 * 30 = 210, which still fits a byte. No two
        // pixels are alike, so a shifted or wrongly turned sprite shows up in the comparison.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                pattern.Set(x, y,
                            {std::uint8_t(x * 30), std::uint8_t(y * 30), 200, std::uint8_t(255)});
        mover = add("mover", pattern, {-6, 0}, {3, 2});
        ghost = add("ghost", Image(8, 8, PackRgba(Rgba8{250, 250, 0, 255})), {-3, 0}, {4, 4});
        ghost->color = Color{1, 1, 1, 0.5f};
        ghost->sortingOrder = 1;
        add("still", Image(8, 8, PackRgba(Rgba8{0, 200, 0, 255})), {7, 3}, {2, 2});
        blinker = add("blinker", Image(8, 8, PackRgba(Rgba8{255, 0, 255, 180})), {6, -2}, {2, 2});
        labels = engine.CreateObject("labels")->AddComponent<Labels>();
    }
    void Frame(int f) {
        Object& o = mover->Owner();
        // Position and rotation follow from f alone. The path leads under the ghost: at f = 8 the
        // mover is near (-3.04, -0.32), and the ghost sits at (-3, 0).
        o.SetLocalPosition({-6 + 0.37f * float(f), 0.21f * float(f) - 2, 0});
        o.SetRotation(7.3f * float(f));
        // Unlike the movement, this depends on earlier calls: it flips the current state at f = 0,
        // 3, 6 and so on. Two scenes stay alike only if both get the same sequence of calls.
        if (f % 3 == 0) blinker->Owner().SetActive(!blinker->Owner().ActiveSelf());
        if (f == 10) labels->text = "Score 250";
    }
};

// One window of the comparison, on SDL's offscreen video driver: GL (through EGL) without a
// display, so the accelerated renderer, whose clip is exact, redraws only what changed.
struct GlWindow {
    SDL_Window* window = nullptr;
    Engine engine;
    std::unique_ptr<Renderer> renderer;
    GlWindow() {
        window = SDL_CreateWindow("t", 0, 0, 200, 100, SDL_WINDOW_OPENGL);
        // Leaves the renderer null, which Accelerated() reports as false, so the tests skip
        // instead of failing.
        if (!window) return;
        engine.SetScreenSize(200, 100);
        renderer = Renderer::CreateForWindow(engine, window, false);
        engine.CreateObject("camera")->AddComponent<Camera>();
    }
    ~GlWindow() {
        // Members are destroyed only after this body, so without the reset the renderer would
        // outlive its window.
        renderer.reset();
        if (window) SDL_DestroyWindow(window);
    }
    bool Accelerated() const { return renderer && !renderer->IsSoftware(); }
};

TEST(PartialRedrawTest, APartialRedrawDrawsTheSamePixelsAsAWholeOne) {
#if defined(__SANITIZE_ADDRESS__)
    // The GL driver keeps (and, unloaded, seems to leak) allocations of its own.
    __lsan::ScopedDisabler driverAllocations;
#endif
    // Replaces the "dummy" value that the fixture's tests may have set earlier in the same
    // process.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "no offscreen video driver: " << SDL_GetError();
    {
        GlWindow partial, whole;
        if (!partial.Accelerated() || !whole.Accelerated()) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            GTEST_SKIP() << "no GL renderer without a display here";
        }
        // This switch is the only difference between the two windows, which makes the second one
        // the reference.
        whole.renderer->SetPartialRedraw(false);
        Scene partialScene(partial.engine, *partial.renderer);
        Scene wholeScene(whole.engine, *whole.renderer);
        for (int f = 0; f < 40; ++f) {
            partialScene.Frame(f);
            wholeScene.Frame(f);
            partial.engine.StepFrame(1.0 / 60);
            whole.engine.StepFrame(1.0 / 60);
            // Frame 0 has no earlier picture to build on and must be drawn whole. That leaves 39
            // of the 40 frames for the framesPartial check below.
            if (f > 0) {
                EXPECT_LT(partial.renderer->Stats().redrawn, 1.0) << "frame " << f;
            }
            const Image a = partial.renderer->ReadPixels(), b = whole.renderer->ReadPixels();
            // Two empty images would compare equal, so a failed read has to be ruled out first.
            ASSERT_FALSE(a.Empty());
            // Stops at the first difference, since a partial redraw keeps old pixels and would
            // carry the error into later frames.
            ASSERT_TRUE(a.pixels == b.pixels) << "frame " << f;
        }
        EXPECT_EQ(partial.renderer->Stats().framesPartial, 39u);
        // Proves that the reference never took the shortcut itself.
        EXPECT_EQ(whole.renderer->Stats().framesPartial, 0u);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// On GL a large draw partly under a later opaque picture is drawn only round it (a band per
// side, each its own clip): the same pixels as drawing it whole.
TEST(PartialRedrawTest, ADrawCutRoundAnOpaquePanelKeepsThePicture) {
#if defined(__SANITIZE_ADDRESS__)
    // The leak checker ignores what this thread allocates while the object lives, so it has to
    // come before the window is made.
    __lsan::ScopedDisabler driverAllocations;
#endif
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "no offscreen video driver: " << SDL_GetError();
    {
        GlWindow gl;
        if (!gl.Accelerated()) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            GTEST_SKIP() << "no GL renderer without a display here";
        }
        Scene scene(gl.engine, *gl.renderer);
        // A panel with see-through corners over the middle of the background, under the
        // moving sprite and the text.
        Image panel(16, 16, PackRgba(Rgba8{90, 40, 120, 255}));
        // Clears a 2 by 2 block in each corner: (1, 14) becomes transparent, while (1, 8) stays
        // opaque because only its x lies near an edge. What is behind the corners must still be
        // drawn.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if ((x < 2 || x > 13) && (y < 2 || y > 13)) panel.Set(x, y, {0, 0, 0, 0});
        Object* o = gl.engine.CreateObject("panel");
        o->SetLocalPosition({0.3f, 0.1f, 0});
        auto* sr = o->AddComponent<SpriteRenderer>();
        sr->sprite = gl.renderer->Textures().AddSprite(std::move(panel), "panel", 4);
        // Covers about 100 of the background's 200 square units, enough for a clear drop in
        // overdraw, yet leaves background showing on the sides.
        sr->size = {13.7f, 7.3f};
        sr->sortingOrder = -5;
        for (int f = 0; f < 3; ++f) {
            // Gives frames 0, 7 and 14, so the mover jumps between checks, the blinker flips only
            // once and the score text never changes.
            scene.Frame(f * 7);
            gl.engine.StepFrame(1.0 / 60);
            gl.renderer->SetCulling(true);
            gl.renderer->RenderFrame();
            const Image cut = gl.renderer->ReadPixels();
            // Copied before the second render, which would replace the numbers of the culled one.
            const Renderer::FrameStats stats = gl.renderer->Stats();
            // No engine step lies between the two renders, so both show the same state and only
            // culling differs. The next round turns it on again.
            gl.renderer->SetCulling(false);
            gl.renderer->RenderFrame();
            const Image whole = gl.renderer->ReadPixels();
            ASSERT_FALSE(cut.Empty());
            EXPECT_TRUE(cut.pixels == whole.pixels) << "frame " << f;
            EXPECT_LT(stats.overdraw, stats.overdrawBeforeCulling - 0.25) << "frame " << f;
        }
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
