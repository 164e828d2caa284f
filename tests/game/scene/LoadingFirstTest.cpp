// The loading screen put up before the scene exists is the one the application shows: the
// same picture, and the scene takes it over instead of making a second one.
#include "engine/backend/HeadlessRunner.h"
#include "engine/backend/Installers.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "game/scene/GameServices.h"
#include "game/scene/StartScene.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

int Named(const engine::Engine& e, const std::string& name) {
    int n = 0;
    for (const engine::Object* root : e.Roots())
        n += root->Name() == name;
    return n;
}

TEST(LoadingFirstTest, TheEarlyLoadingScreenIsTheApplicationsOwn) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("glimmet-loading-first-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    engine::Image early, shown;
    {
        engine::HeadlessConfig config;
        config.installers = {engine::InstallPhysics(), engine::InstallSilentAudio(),
                             InstallGameServices(dir)};
        engine::HeadlessRunner runner(config);
        engine::Engine& e = runner.GetEngine();
        engine::Renderer* renderer = runner.GetRenderer();
        ASSERT_NE(renderer, nullptr);

        BuildLoadingScreenFirst(e, renderer->Textures());
        ASSERT_NE(e.FindObject("CanvasLoading"), nullptr);
        renderer->RenderFrame();
        early = renderer->ReadPixels();

        BuildStartScene(e, &renderer->Textures());
        runner.Step(); // the application shows its loading screen as it starts
        EXPECT_EQ(Named(e, "CanvasLoading"), 1);
        EXPECT_EQ(Named(e, "CameraLoading"), 1);
        ASSERT_TRUE(e.FindObject("CanvasLoading")->ActiveSelf());
        renderer->RenderFrame();
        shown = renderer->ReadPixels();
        // ...and takes it down once the game is up.
        runner.Run(10);
        EXPECT_FALSE(e.FindObject("CanvasLoading")->ActiveSelf());
    }
    std::filesystem::remove_all(dir);
    ASSERT_GT(early.width * early.height, 0);
    // A picture, not a cleared frame.
    EXPECT_NE(std::count(early.pixels.begin(), early.pixels.end(), early.pixels[0]),
              static_cast<std::ptrdiff_t>(early.pixels.size()));
    EXPECT_EQ(early.width, shown.width);
    EXPECT_EQ(early.height, shown.height);
    EXPECT_TRUE(early.pixels == shown.pixels);
}

} // namespace
