// The window runner's event mapping; no window is ever opened here.
#include "engine/backend/WindowedRunner.h"

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace engine;

namespace {

class AppProbe : public Component {
public:
    std::vector<std::string> calls;
    std::vector<bool> down, up, escape, w;
    std::vector<Vec2> pointer;

protected:
    void OnFrame() override {
        const InputState& in = Host().GetInput();
        down.push_back(in.PointerWentDown());
        up.push_back(in.PointerWentUp());
        escape.push_back(in.KeyWentDown(Key::Escape));
        w.push_back(in.KeyWentDown(Key::W));
        pointer.push_back(in.PointerPosition());
    }
    void OnFocus(bool f) override { calls.push_back(f ? "focus" : "blur"); }
    void OnPause(bool p) override { calls.push_back(p ? "pause" : "resume"); }
};

SDL_Event WindowEvent(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

SDL_Event Key(SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y, e.motion.which = which;
    } else {
        e.button.x = x, e.button.y = y, e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    return e;
}

class WindowedRunnerTest : public ::testing::Test {
protected:
    WindowedRunnerTest() {
        probe = runner.GetEngine().CreateObject("probe")->AddComponent<AppProbe>();
    }
    void Frame() { runner.GetEngine().StepFrame(1.0 / 60); }
    WindowedRunner runner; // never opened: 540 x 960
    AppProbe* probe;
};

TEST_F(WindowedRunnerTest, KeysMapToEngineKeysAndRepeatsAreIgnored) {
    runner.HandleEvent(Key(SDLK_ESCAPE));
    Frame();
    runner.HandleEvent(Key(SDLK_AC_BACK));
    runner.HandleEvent(Key(SDLK_w));
    Frame();
    runner.HandleEvent(Key(SDLK_ESCAPE, true));
    runner.HandleEvent(Key(SDLK_q));
    Frame();
    EXPECT_EQ(probe->escape, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(probe->w, (std::vector<bool>{false, true, false}));
}

TEST_F(WindowedRunnerTest, MouseAndOneFingerDriveThePointerInScreenPixels) {
    runner.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    Frame();
    runner.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 110, 210));
    runner.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID)); // made from a touch
    Frame();
    runner.HandleEvent(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    runner.HandleEvent(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f)); // a second finger: ignored
    Frame();
    runner.HandleEvent(Finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
    runner.HandleEvent(Finger(SDL_FINGERMOTION, 7, 0.1f, 0.5f));
    Frame();
    runner.HandleEvent(Finger(SDL_FINGERUP, 7, 0.2f, 0.5f));
    Frame();
    EXPECT_EQ(probe->down, (std::vector<bool>{true, false, true, false, false}));
    EXPECT_EQ(probe->up, (std::vector<bool>{false, true, false, false, true}));
    EXPECT_EQ(probe->pointer[0], (Vec2{100, 200}));
    EXPECT_EQ(probe->pointer[1], (Vec2{110, 210}));
    EXPECT_EQ(probe->pointer[2], (Vec2{270, 240}));
    EXPECT_EQ(probe->pointer[3], (Vec2{54, 480}));
    EXPECT_EQ(probe->pointer[4], (Vec2{108, 480}));
}

TEST_F(WindowedRunnerTest, FocusMinimiseAndCloseReachTheGame) {
    Frame();
    runner.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    runner.HandleEvent(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    runner.HandleEvent(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(runner.Minimized());
    runner.HandleEvent(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    runner.HandleEvent(WindowEvent(SDL_WINDOWEVENT_RESTORED)); // not minimised: no call
    runner.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_FALSE(runner.CloseRequested());
    runner.HandleEvent(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(runner.CloseRequested());
}

// What the runner says when it cannot open comes under the app's own name.
TEST(WindowedRunnerOpen, WithoutADisplayItSaysSoUnderTheAppsName) {
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY"};
    std::vector<std::pair<const char*, std::string>> saved;
    for (const char* name : names)
        if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
    for (const char* name : names)
        ::unsetenv(name);
    WindowConfig config;
    config.engine.app.name = "some-app";
    WindowedRunner runner(config);
    testing::internal::CaptureStderr();
    const bool opened = runner.Open();
    const std::string said = testing::internal::GetCapturedStderr();
    for (const auto& [name, value] : saved)
        ::setenv(name, value.c_str(), 1);
    EXPECT_FALSE(opened);
    EXPECT_EQ(said.rfind("some-app: no display", 0), 0u) << said;
}

} // namespace
