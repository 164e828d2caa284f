// The window runner's event mapping and loop, with no display: either never opened, or opened
// on SDL's dummy video driver (a real window and software renderer, no screen).
#include "engine/backend/WindowedRunner.h"

#include "engine/audio/NullMixer.h"

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace engine;

namespace {

// Records what reaches a game component. The input vectors gain one entry per frame, so index i is
// the i-th frame the probe ran; calls gains one entry per callback, in the order they came.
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
    void OnQuit() override { calls.push_back("quit"); }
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

// Motion and button events are different members of the SDL_Event union, so the fields to fill
// follow from the type. For motion no button is set.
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

// SDL gives touch positions as fractions of the window from 0 to 1, not as pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    return e;
}

// Feeds hand-made events to a runner without a window. Input events show in the probe after the
// next Frame(), while focus, pause and quit calls arrive inside HandleEvent itself.
class WindowedRunnerTest : public ::testing::Test {
protected:
    WindowedRunnerTest() {
        probe = runner.GetEngine().CreateObject("probe")->AddComponent<AppProbe>();
    }
    void Frame() { runner.GetEngine().StepFrame(1.0 / 60); }
    WindowedRunner runner; // never opened: 540 x 960
    AppProbe* probe;
};

// Both Escape and the Android back key arrive as Key::Escape. In the third frame the repeat and
// the unmapped q leave both entries false.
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

// With the 540 x 960 screen the finger at (0.5, 0.25) lands on (270, 240). The first finger down
// owns the pointer until it lifts, so neither the press nor the release of finger 8 shows in any
// frame.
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

// A second MINIMIZED or RESTORED in a row must not call the game again: six events here make four
// calls. No frame is stepped after them, so the calls cannot be waiting for one.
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
    // The values are copied into strings because the pointers getenv returns may not survive the
    // changes to the environment below.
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
    // The environment is put back before anything is checked, so tests that run later in this
    // process find it as it was.
    for (const auto& [name, value] : saved)
        ::setenv(name, value.c_str(), 1);
    EXPECT_FALSE(opened);
    // rfind from position 0 can match only at the start, so this asks whether the message begins
    // with the name.
    EXPECT_EQ(said.rfind("some-app: no display", 0), 0u) << said;
}

SDL_Event AppEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// A hidden game keeps stepping frames here, but its sounds must not advance. Each case plays one
// frame, hides for 30, then shows again for 6: 7 audible frames are about 0.117 s, enough to end a
// clip of 0.1 s, while the hidden half second alone would have ended it five times over.
TEST_F(WindowedRunnerTest, OutOfSightTheSoundsWaitWhereTheyAre) {
    const struct {
        const char* name;
        SDL_Event hide, show;
    } cases[] = {
        {"minimised", WindowEvent(SDL_WINDOWEVENT_MINIMIZED),
         WindowEvent(SDL_WINDOWEVENT_RESTORED)},
        {"in the background", AppEvent(SDL_APP_WILLENTERBACKGROUND),
         AppEvent(SDL_APP_DIDENTERFOREGROUND)},
    };
    NullMixer mixer(&runner.GetEngine());
    runner.GetEngine().SetService<Mixer>(&mixer);
    // 100 samples at 1000 per second last 0.1 s.
    const ClipPtr tenth = AudioClip::FromPcm("tenth", AudioClip::Samples(100), 1000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mixer.Play(1, tenth, 1, false);
        Frame();
        runner.HandleEvent(c.hide);
        for (int i = 0; i < 30; ++i)
            Frame(); // half a second out of sight
        EXPECT_TRUE(mixer.IsPlaying(1));
        runner.HandleEvent(c.show);
        for (int i = 0; i < 6; ++i)
            Frame();
        EXPECT_FALSE(mixer.IsPlaying(1)) << "the clip's tenth of a second has played out";
    }
    // The mixer is local to this test and dies before the fixture's engine, which must not be left
    // holding a pointer to it.
    runner.GetEngine().SetService<Mixer>(nullptr);
}

// SDL's dummy video driver needs no display; Open only asks that one be named.
class OpenRunnerTest : public ::testing::Test {
protected:
    // Opens the runner built from config, so a derived fixture has to fill in config first and
    // call this last. The hint must be set before Open, when SDL picks its video driver.
    void SetUp() override {
        if (const char* d = std::getenv("DISPLAY")) display = d;
        if (!WindowedRunner::DisplayAvailable()) setenv("DISPLAY", ":0", 1);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        runner.emplace(config);
        {
#if defined(__SANITIZE_ADDRESS__)
            // Starting SDL's video opens its D-Bus connection, which lives until SDL_Quit.
            __lsan::ScopedDisabler sdlAllocations;
#endif
            // The disabler's scope ends right after Open, so what the tests allocate later is
            // still checked for leaks.
            ASSERT_TRUE(runner->Open());
        }
        probe = runner->GetEngine().CreateObject("probe")->AddComponent<AppProbe>();
    }
    // The runner is destroyed first, while the driver hint and the DISPLAY it was opened with are
    // still in place.
    void TearDown() override {
        runner.reset();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
        if (display)
            setenv("DISPLAY", display->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    // Stands in for the event loop in tests that do not call Run: what SDL queued, such as a size
    // change, reaches the runner only through here.
    void Pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            runner->HandleEvent(e);
    }
    // Steps one frame and tells from the renderer's counter whether it drew. Asking has an effect:
    // a redraw that was due is used up, so a second call straight after gives false.
    bool DrawnByAFrame() {
        const std::uint64_t before = runner->GetRenderer()->Stats().framesDrawn;
        runner->GetEngine().StepFrame(1.0 / 60);
        return runner->GetRenderer()->Stats().framesDrawn != before;
    }
    WindowConfig config;
    // DISPLAY as it was before the test. Without a value it was unset, and TearDown removes it
    // again instead of setting it.
    std::optional<std::string> display;
    std::optional<WindowedRunner> runner;
    AppProbe* probe = nullptr;
};

TEST_F(OpenRunnerTest, AResizedWindowSetsTheScreenToItsPixelsAndIsDrawnAgain) {
    EXPECT_EQ(runner->GetEngine().ScreenWidth(), 540);
    EXPECT_EQ(runner->GetEngine().ScreenHeight(), 960);
    EXPECT_TRUE(DrawnByAFrame());
    EXPECT_FALSE(DrawnByAFrame());
    SDL_SetWindowSize(runner->Window(), 300, 500);
    Pump();
    EXPECT_EQ(runner->GetEngine().ScreenWidth(), 300);
    EXPECT_EQ(runner->GetEngine().ScreenHeight(), 500);
    // The scene has not changed since the last frame, so the new size alone must cause this
    // drawing; the frame after it is still again.
    EXPECT_TRUE(DrawnByAFrame());
    EXPECT_EQ(runner->GetRenderer()->OutputWidth(), 300);
    EXPECT_FALSE(DrawnByAFrame());
}

// The cases share one runner, so each begins by checking that no redraw is left over from the one
// before. SHOWN counts only after the window was hidden, and losing focus leaves the picture
// intact.
TEST_F(OpenRunnerTest, APictureLostOrShownAgainIsDrawnAgain) {
    const struct {
        const char* name;
        std::vector<Uint8> events;
        bool drawn;
    } cases[] = {
        {"nothing", {}, false},
        {"exposed", {SDL_WINDOWEVENT_EXPOSED}, true},
        {"restored", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, true},
        {"shown, never hidden", {SDL_WINDOWEVENT_SHOWN}, false},
        {"focus lost", {SDL_WINDOWEVENT_FOCUS_LOST}, false},
        {"on another display", {SDL_WINDOWEVENT_DISPLAY_CHANGED}, true},
    };
    // Uses up the first drawing after Open, which would otherwise be taken for the effect of a
    // case.
    DrawnByAFrame();
    for (const auto& c : cases) {
        ASSERT_FALSE(DrawnByAFrame()) << c.name << ": the picture stands still before";
        for (Uint8 e : c.events)
            runner->HandleEvent(WindowEvent(e));
        EXPECT_EQ(DrawnByAFrame(), c.drawn) << c.name;
    }
}

TEST_F(OpenRunnerTest, TheMouseIsInTheScreensPixelsWhereTheyAreNotTheWindows) {
    // As on a display with two pixels to a window unit each way.
    runner->GetEngine().SetScreenSize(1080, 1920);
    // The window is still 540 x 960, so each mouse coordinate is doubled: 100 * 1080 / 540 = 200
    // and 200 * 1920 / 960 = 400.
    runner->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    runner->GetEngine().StepFrame(1.0 / 60);
    ASSERT_EQ(probe->pointer.size(), 1u);
    EXPECT_EQ(probe->pointer[0], (Vec2{200, 400}));
}

// Runs the real loop for three frames. The hook in beforeFrame changes one setting in each of the
// first two and queues the quit in the third.
class RunLoopTest : public OpenRunnerTest {
protected:
    void SetUp() override {
        config.fixedStep = 0.05;
        // The rate is noted before the hook changes anything, so a setting made in one frame can
        // show at the earliest in the entry of the next.
        config.beforeFrame = [this](Engine& e) {
            steps.push_back(e.FrameCount());
            rates.push_back(runner->Pacer().TargetRate());
            if (steps.size() == 1) e.Settings().targetFrameRate = 30;
            if (steps.size() == 2) e.Settings().vSyncCount = 1;
            if (steps.size() == 3) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        };
        // Comes last because the base builds the runner from config. The hook reads runner only
        // once frames run, when it has been filled.
        OpenRunnerTest::SetUp();
    }
    // Frame counts, one for each frame begun; its size tells the hook which frame it is in.
    std::vector<std::uint64_t> steps;
    std::vector<int> rates; // the pacer's as each frame starts
};

TEST_F(RunLoopTest, AClosedWindowEndsTheRunAndTheGameHearsOfItOnce) {
    EXPECT_EQ(runner->Run(), 0);
    EXPECT_EQ(steps.size(), 3u) << "the close is seen before a fourth frame";
    EXPECT_NEAR(runner->GetEngine().RunningTime(), 0.15, 1e-9) << "three fixed steps";
    EXPECT_TRUE(runner->CloseRequested());
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"quit"}));
}

TEST_F(RunLoopTest, SettingsChangedInAFrameReachThePacerByTheNext) {
    runner->Run();
    // A new target rate is held; with vsync the display paces the frames instead.
    EXPECT_EQ(rates, (std::vector<int>{60, 30, 0}));
}

// The window is minimised after the second frame and restored by SDL's timer a little later.
class MinimisedLoopTest : public OpenRunnerTest {
protected:
    void SetUp() override {
        // SDL_AddTimer works only while the timer subsystem is up, and the tests cannot rely on
        // the video start for that.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0) << SDL_GetError();
        config.waitWhenStill = false;
        config.afterFrame = [this](Engine& e) {
            steps.push_back(e.DeltaTime());
            if (runner->Minimized()) steppedWhileMinimised = true;
            // The minimise is queued after the second frame, so the loop meets it before the
            // third. Since no frame runs while minimised, the restore has to come from outside the
            // loop, here from a timer 30 ms later.
            if (steps.size() == 2) {
                Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
                SDL_AddTimer(30, &MinimisedLoopTest::Restore, nullptr);
            }
            if (steps.size() == 4) Push(AppEvent(SDL_QUIT));
        };
        OpenRunnerTest::SetUp();
    }
    void TearDown() override {
        // The base takes the runner down first; the quit below then pairs with the init in SetUp,
        // as SDL counts them per subsystem.
        OpenRunnerTest::TearDown();
        SDL_QuitSubSystem(SDL_INIT_TIMER);
    }
    // Taken by value so that callers can pass a temporary; SDL copies the event into its queue.
    static void Push(SDL_Event e) { SDL_PushEvent(&e); }
    // SDL runs timer callbacks on another thread, so this touches nothing of the fixture and only
    // pushes an event, which SDL allows from any thread.
    static Uint32 Restore(Uint32, void*) {
        Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
        return 0; // once
    }
    // The step each frame was given, in seconds.
    std::vector<float> steps;
    bool steppedWhileMinimised = false;
};

TEST_F(MinimisedLoopTest, NoFrameRunsWhileMinimisedAndTheGapIsNoFrame) {
    // A frame at this rate is 20 ms, shorter than the 30 ms until the restore, so a gap counted as
    // a step could not pass for a normal one.
    runner->GetEngine().Settings().targetFrameRate = 50;
    EXPECT_EQ(runner->Run(), 0);
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_FALSE(steppedWhileMinimised);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"pause", "resume", "quit"}));
    EXPECT_FLOAT_EQ(steps[0], 0.02f) << "the first frame: one frame of the target rate";
    EXPECT_FLOAT_EQ(steps[2], 0.02f) << "the first after the pause, not the 30 ms or more of it";
}

} // namespace
