/*
 * Runs an engine without a window, frame by frame, and checks what a game sees of time, input,
 * quitting, screenshots and installed services. Tests queue events on the runner, step it, and
 * then compare what a Recorder component wrote down. The Recorder adds one entry per frame, so
 * seen[i] describes frame i + 1.
 */
#include "engine/backend/HeadlessRunner.h"

#include "engine/audio/NullMixer.h"
#include "engine/backend/Installers.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Png.h"
#include "engine/render/SpriteRenderer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace engine;

namespace {

/// Writes down, each frame, what the game sees of time and input.
class Recorder : public Component {
public:
    struct Seen {
        std::uint64_t frame;
        float dt;
        bool down, up, held, escape, w;
        Vec2 pointer;
    };
    std::vector<Seen> seen;
    int quits = 0;
    // Zero means never; the frames a component sees are counted from 1.
    std::uint64_t quitAtFrame = 0;

protected:
    void OnFrame() override {
        const InputState& in = Host().GetInput();
        seen.push_back({Host().FrameCount(), Host().DeltaTime(), in.PointerWentDown(),
                        in.PointerWentUp(), in.PointerHeld(), in.KeyWentDown(Key::Escape),
                        in.KeyWentDown(Key::W), in.PointerPosition()});
        if (quitAtFrame && Host().FrameCount() == quitAtFrame) Application::Quit();
    }
    void OnQuit() override { ++quits; }
};

class FixedCounter : public System {
public:
    int steps = 0;
    void FixedStep(float) override { ++steps; }
};

// A tenth of the default 1080 x 1920 each way, for tests that compare no pixels.
HeadlessConfig Small() {
    HeadlessConfig c;
    c.screenWidth = 108;
    c.screenHeight = 192;
    return c;
}

TEST(HeadlessRunnerTest, FramesAreExactlyOneSixtiethAndFixedStepsFollow) {
    HeadlessRunner runner(Small());
    FixedCounter counter;
    runner.GetEngine().AddSystem(&counter);
    auto* rec = runner.GetEngine().CreateObject("r")->AddComponent<Recorder>();
    EXPECT_EQ(runner.Run(60), 60);
    EXPECT_EQ(runner.GetEngine().FrameCount(), 60u);
    EXPECT_NEAR(runner.GetEngine().RunningTime(), 1.0, 1e-12);
    ASSERT_EQ(rec->seen.size(), 60u);
    for (const auto& s : rec->seen)
        EXPECT_EQ(s.dt, float(1.0 / 60));
    EXPECT_EQ(counter.steps, 50); // 1 s of 0.02 s steps
    // The counter is declared after the runner and so is destroyed first; the engine must not be
    // left with a pointer to it.
    runner.GetEngine().RemoveSystem(&counter);
}

TEST(HeadlessRunnerTest, InjectedEventsAreSeenInTheNextFrameOnly) {
    HeadlessRunner runner(Small());
    auto* rec = runner.GetEngine().CreateObject("r")->AddComponent<Recorder>();
    runner.Step();                // frame 1: nothing
    runner.PointerDown({10, 20}); // frame 2: down
    // Queued with the pointer press, so both arrive in the same frame.
    runner.KeyDown(Key::Escape);
    runner.Step();
    runner.PointerMove({30, 40}); // frame 3: held, moved
    runner.Step();
    runner.PointerUp({50, 60}); // frame 4: up
    runner.KeyDown(Key::W);
    runner.Step();
    runner.Step();      // frame 5: nothing
    // One call covers two frames: the release is held back a frame, so the game sees the press and
    // the release separately.
    runner.Tap({7, 8}); // frames 6 (down) and 7 (up)
    runner.Step();
    ASSERT_EQ(rec->seen.size(), 7u);
    const auto& s = rec->seen;
    EXPECT_FALSE(s[0].down || s[0].held || s[0].escape);
    EXPECT_TRUE(s[1].down && s[1].held && s[1].escape && !s[1].up);
    EXPECT_EQ(s[1].pointer, (Vec2{10, 20}));
    // Escape was not released, but "went down" is true only in the frame of the press; "held" is
    // what lasts.
    EXPECT_TRUE(!s[2].down && s[2].held && !s[2].escape);
    EXPECT_EQ(s[2].pointer, (Vec2{30, 40}));
    // In the frame of the release the pointer already counts as not held.
    EXPECT_TRUE(s[3].up && !s[3].held && s[3].w);
    EXPECT_EQ(s[3].pointer, (Vec2{50, 60}));
    EXPECT_FALSE(s[4].down || s[4].up || s[4].w);
    EXPECT_TRUE(s[5].down && !s[5].up);
    EXPECT_TRUE(s[6].up && !s[6].down);
    EXPECT_EQ(s[6].pointer, (Vec2{7, 8}));
}

TEST(HeadlessRunnerTest, RunStopsWhenTheGameQuitsAndSendsQuitOnce) {
    HeadlessRunner runner(Small());
    auto* rec = runner.GetEngine().CreateObject("r")->AddComponent<Recorder>();
    rec->quitAtFrame = 5;
    // The result is the number of frames run, including the one in which the game quit.
    EXPECT_EQ(runner.Run(100), 5);
    EXPECT_EQ(rec->quits, 1);
    EXPECT_TRUE(runner.QuitSent());
    // After the quit a step does nothing and says so; the frame count below stays at 5.
    EXPECT_FALSE(runner.Step());
    EXPECT_EQ(runner.Run(10), 0);
    EXPECT_EQ(rec->quits, 1);
    EXPECT_EQ(runner.GetEngine().FrameCount(), 5u);
}

TEST(HeadlessRunnerTest, ScreenshotIsAPngOfTheDesignSizeShowingTheScene) {
    HeadlessRunner runner; // 1080 x 1920
    Engine& e = runner.GetEngine();
    auto* cam = e.CreateObject("camera")->AddComponent<Camera>();
    cam->backgroundColor = Color::FromRgba8(0, 0, 64);
    Object* o = e.CreateObject("red");
    // The screen centre is (540, 960) and y points up: 540 - 2 × 192 = 156 and 960 - 3 × 192 =
    // 384.
    o->SetPosition({-2, 3}); // 192 px per unit: centre at (156, 384)
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->sprite = runner.GetRenderer()->Textures().AddSprite(Image(4, 4, PackRgba(255, 0, 0, 255)),
                                                            "red", 4.0f); // 1 x 1 unit
    runner.Run(3);
    EXPECT_EQ(runner.GetRenderer()->Stats().framesDrawn, 0u); // drawn only when captured

    const auto dir = std::filesystem::temp_directory_path();
    // The process id keeps test runs that share the temporary directory from overwriting each
    // other's files.
    const auto now = dir / ("glimmet_headless_now_" + std::to_string(getpid()) + ".png");
    const auto next = dir / ("glimmet_headless_next_" + std::to_string(getpid()) + ".png");
    // Captured at once, with the square still on the left. The next request waits for the coming
    // frame, so it shows the square after the move.
    ASSERT_TRUE(runner.Screenshot(now));
    runner.ScreenshotNextFrame(next);
    o->SetPosition({2, 3}); // centre at (924, 384)
    runner.Step();
    for (const auto& [path, x] : {std::pair{now, 156}, std::pair{next, 924}}) {
        const auto img = ReadPng(path);
        ASSERT_TRUE(img.has_value()) << path;
        EXPECT_EQ(img->width, 1080);
        EXPECT_EQ(img->height, 1920);
        EXPECT_EQ(img->At(x, 384), (Rgba8{255, 0, 0, 255})) << path;
        // The square is 192 px wide, 96 to each side of its centre: 90 px away is still red, while
        // 100 px away is background.
        EXPECT_EQ(img->At(x - 90, 384 - 90), (Rgba8{255, 0, 0, 255})) << path;
        EXPECT_EQ(img->At(x + 100, 384), (Rgba8{0, 0, 64, 255})) << path;
        EXPECT_EQ(img->At(540, 1500), (Rgba8{0, 0, 64, 255})) << path;
        std::filesystem::remove(path);
    }
    // One draw for each of the two captures; the plain frames drew nothing.
    EXPECT_EQ(runner.GetRenderer()->Stats().framesDrawn, 2u);
}

TEST(HeadlessRunnerTest, WithoutARendererScreenshotsFailCleanly) {
    HeadlessConfig c = Small();
    c.withRenderer = false;
    HeadlessRunner runner(c);
    LogCapture log;
    EXPECT_EQ(runner.GetRenderer(), nullptr);
    EXPECT_FALSE(runner.Screenshot(std::filesystem::temp_directory_path() / "never.png"));
    runner.ScreenshotNextFrame(std::filesystem::temp_directory_path() / "never.png");
    runner.Step();
    // The immediate call also returns false, but the deferred one has just the log to report
    // through, so two entries are expected.
    EXPECT_EQ(log.Count("no renderer"), 2);
}

TEST(HeadlessRunnerTest, InstallersPublishTheirSystemsUntilTheRunnerGoes) {
    HeadlessConfig c = Small();
    // These run while the runner is constructed, so the services can be looked up before the first
    // frame.
    c.installers = {InstallPhysics(), InstallSilentAudio()};
    HeadlessRunner runner(c);
    Engine& e = runner.GetEngine();
    ASSERT_NE(PhysicsWorld::Of(e), nullptr);
    ASSERT_NE(e.Service<Mixer>(), nullptr);
    EXPECT_FALSE(e.Service<Mixer>()->Audible());
    int custom = 0;
    // An installer returns whatever must live as long as the runner; this one has nothing to keep
    // and returns null.
    runner.Install([&custom](Engine&) -> std::shared_ptr<void> {
        ++custom;
        return nullptr;
    });
    // Install calls it right away, without waiting for a frame.
    EXPECT_EQ(custom, 1);
    runner.Run(5);
}

} // namespace
