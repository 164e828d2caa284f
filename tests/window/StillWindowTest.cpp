// A window whose picture stands still stops waking for every frame: it sleeps until an event
// comes, or for the longest frame step at most. An event that ends the sleep reaches the game,
// and game time keeps up with the clock meanwhile.
#include "engine/backend/WindowedRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/routine/Routine.h"
#include "tests/window/VirtualDisplay.h"

#include <SDL.h>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace engine;

namespace {

// Counts frames; the game ends on Escape, or after some seconds of game time if none comes.
class KeyWatch : public Component {
public:
    int frames = 0;
    bool sawKey = false;
    double keyTime = 0;

protected:
    void OnFirstFrame() override { StartRoutine(GiveUp(5.0f)); }
    void OnFrame() override {
        if (sawKey) return;
        ++frames;
        if (Host().GetInput().KeyWentDown(Key::Escape)) {
            sawKey = true;
            keyTime = Host().RunningTime();
            Host().Quit();
        }
    }

private:
    Routine GiveUp(float seconds) {
        co_await WaitForSeconds{seconds};
        Host().Quit();
    }
};

TEST(StillWindowTest, SleepsWhileStillAndWakesForAnEvent) {
    if (!VirtualDisplay::Get().Use())
        GTEST_SKIP() << "no Xvfb here (scripts/bootstrap installs it)";
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler driverAllocations; // the GL driver's own
#endif
    WindowConfig config;
    config.width = 200;
    config.height = 120;
    WindowedRunner runner(config);
    ASSERT_TRUE(runner.Open());
    runner.GetEngine().CreateObject("camera")->AddComponent<Camera>();
    auto* watch = runner.GetEngine().CreateObject("watch")->AddComponent<KeyWatch>();
    // Escape from another thread after 1.5 s: the picture has been still since the first frame.
    std::thread key([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_ESCAPE;
        SDL_PushEvent(&e);
    });
    runner.Run();
    key.join();
    EXPECT_TRUE(watch->sawKey) << "the key that ended a sleep reached the game";
    // At 60 frames a second 1.5 s are 90 frames; still, half a second of them and then one
    // every tenth of a second.
    EXPECT_LT(watch->frames, 60);
    // Every sleep is a frame step the game time counts.
    EXPECT_GT(watch->keyTime, 1.2);
}

// The window is titled as its app asks.
TEST(StillWindowTest, TheWindowHasItsAppsTitle) {
    if (!VirtualDisplay::Get().Use())
        GTEST_SKIP() << "no Xvfb here (scripts/bootstrap installs it)";
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler driverAllocations; // the GL driver's own
#endif
    WindowConfig config;
    config.width = 200;
    config.height = 120;
    config.engine.app.windowTitle = "Some App";
    WindowedRunner runner(config);
    ASSERT_TRUE(runner.Open());
    EXPECT_STREQ(SDL_GetWindowTitle(runner.Window()), "Some App");
}

} // namespace
