// A window renderer draws a frame only when its picture would change; SDL's dummy video driver
// gives it a real window surface without a display.
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

#include <SDL.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

class WindowFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("t", 0, 0, 200, 100, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        engine = std::make_unique<Engine>();
        engine->SetScreenSize(200, 100);
        renderer = Renderer::CreateForWindow(*engine, window, false);
        ASSERT_NE(renderer, nullptr);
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
        if (engine && renderer) engine->RemoveSystem(renderer.get());
        renderer.reset();
        engine.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    /// Frames drawn by one more engine frame (0 or 1).
    std::uint64_t DrawnByAFrame() {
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
    EXPECT_EQ(renderer->Stats().framesUnchanged, 2u);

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
        EXPECT_EQ(DrawnByAFrame(), 0u) << "after: " << what;
    }
}

TEST_F(WindowFrameTest, ACaptureAlwaysDrawsAndTheNextFrameDrawsAgain) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("glimmet_window_frame_" + std::to_string(::getpid()) + ".png");
    EXPECT_EQ(DrawnByAFrame(), 1u);
    renderer->RequestCapture(path);
    EXPECT_EQ(DrawnByAFrame(), 1u) << "a capture draws, whatever the picture";
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(DrawnByAFrame(), 1u) << "the capture drew over the shown picture's record";
    EXPECT_EQ(DrawnByAFrame(), 0u);
    std::filesystem::remove(path);
}

} // namespace
