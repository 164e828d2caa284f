// The menu title's float: it moves while the menu is in use, comes to rest when left alone, and
// starts again on a press or when shown again. On the whole start scene, every menu screen left
// alone for some seconds draws the same picture frame after frame (the window then skips them).
#include "game/scene/RestingFloat.h"

#include "engine/backend/HeadlessRunner.h"
#include "engine/backend/Installers.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "game/levels/GodScript.h"
#include "game/scene/GameServices.h"
#include "game/scene/StartScene.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using engine::Vec3;

namespace {

struct Pose {
    Vec3 position;
    float rotation;
    // Compares exactly, without a tolerance: at rest the values must not change at all, or the
    // drawn picture could still differ.
    bool operator==(const Pose& o) const {
        return position.x == o.position.x && position.y == o.position.y &&
               position.z == o.position.z && rotation == o.rotation;
    }
};

class RestingFloatTest : public ::testing::Test {
protected:
    RestingFloatTest() {
        title = e.CreateObject("Title");
        // The title is placed before the component is added; this is the position that the tests
        // expect it to return to.
        title->SetLocalPosition({0, 560, 0});
        title->AddComponent<RestingFloat>();
    }
    Pose Now() const { return {title->LocalPosition(), title->LocalRotation()}; }
    void Seconds(float s) {
        // Adding a half rounds to the nearest whole number of frames, so a product slightly under
        // 300 still gives 300. A quarter of a second is 15 frames.
        for (int i = 0; i < int(s * 60 + 0.5f); ++i)
            e.StepFrame(1.0 / 60);
    }
    /// Whether the pose changes over the next few frames.
    bool Moves() {
        // The check itself moves time on by a quarter of a second, and it compares only the first
        // and last pose, not the frames between.
        const Pose before = Now();
        Seconds(0.25f);
        return !(Now() == before);
    }
    engine::Engine e;
    engine::Object* title = nullptr;
};

TEST_F(RestingFloatTest, FloatsWhileInUseAndRestsUprightWhereItWasPlaced) {
    EXPECT_TRUE(Moves()) << "just shown";
    Seconds(5);
    // Repeats the position set in the constructor; the two must be changed together.
    const Pose rest{{0, 560, 0}, 0};
    EXPECT_TRUE(Now() == rest) << "y " << Now().position.y << " rotation " << Now().rotation;
    EXPECT_FALSE(Moves());
    EXPECT_FALSE(title->GetComponent<RestingFloat>()->Moving());
}

TEST_F(RestingFloatTest, StartsAgainOnInputAndWhenShownAgain) {
    const std::vector<std::pair<std::string, std::function<void()>>> wakes = {
        {"a press",
         [&] {
             e.GetInput().QueuePointerDown({10, 10});
         }},
        {"a key", [&] { e.GetInput().QueueKeyDown(engine::Key::Escape); }},
        {"shown again",
         [&] {
             title->SetActive(false);
             // Lets one frame pass while the title is hidden, so hiding and showing do not fall
             // into the same frame.
             e.StepFrame(1.0 / 60);
             title->SetActive(true);
         }},
    };
    for (const auto& [what, wake] : wakes) {
        // Motion after the wake proves something only if the title was at rest before it.
        Seconds(5);
        ASSERT_FALSE(Moves()) << "at rest before " << what;
        wake();
        // The queued events are handled in the frames that this check steps through.
        EXPECT_TRUE(Moves()) << what;
        e.GetInput().QueuePointerUp({10, 10});
    }
    Seconds(5);
    EXPECT_FALSE(Moves()) << "at rest again";
}

// Every menu screen, left alone, stops changing within a few seconds.
TEST(MenuAtRestTest, EveryMenuScreenLeftAloneDrawsTheSamePicture) {
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("glimmet-rest-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left, so the scene starts
    // without old saves.
    std::filesystem::remove_all(dataDir);
    {
        engine::HeadlessConfig config;
        config.screenWidth = 540;
        config.screenHeight = 960;
        config.installers = {engine::InstallPhysics(), engine::InstallSilentAudio(),
                             InstallGameServices(dataDir)};
        engine::HeadlessRunner runner(config);
        ASSERT_NE(runner.GetRenderer(), nullptr);
        BuildStartScene(runner.GetEngine(), &runner.GetRenderer()->Textures());
        runner.Run(6);
        // Renders before reading, so the pixels belong to the scene's current state.
        auto frame = [&] {
            runner.GetRenderer()->RenderFrame();
            return runner.GetRenderer()->ReadPixels();
        };
        GodScript& god = *GodScript::Instance;
        // The main menu comes twice: the second time it is reached from another window, and its
        // title has to start floating again.
        const std::pair<const char*, engine::Object*> screens[] = {
            {"the main menu", god.MenuMain.Get()},
            {"the level pages", god.MenuSelectLevel.Get()},
            {"the settings", god.MenuSettings.Get()},
            {"the privacy window", god.MenuPrivacy.Get()},
            {"the main menu again", god.MenuMain.Get()},
        };
        for (const auto& [name, screen] : screens) {
            ASSERT_NE(screen, nullptr) << name;
            god.ShowWindow(screen);
            runner.Run(30);
            const engine::Image shown = frame();
            // After 360 frames alone, two pictures taken 60 frames apart must match in every
            // pixel.
            runner.Run(6 * 60);
            const engine::Image a = frame();
            runner.Run(60);
            const engine::Image b = frame();
            EXPECT_TRUE(a.pixels == b.pixels) << name << " still changes after 6 s alone";
            // Shows that the comparison can see motion: half a second after the menu opens, the
            // title must still differ from its resting picture.
            if (screen == god.MenuMain.Get()) {
                EXPECT_FALSE(a.pixels == shown.pixels) << name << ": the title floats when shown";
            }
        }
    }
    // Runs after the block has destroyed the runner, so nothing is still using the directory.
    std::filesystem::remove_all(dataDir);
}

} // namespace
