// A real window on a virtual X display (Xvfb, Mesa's software GL) is grown and shrunk from
// outside, as a window manager or a player does, through several shapes, on the main menu and
// in a level. After each change it must show what a window opened at that size shows at the same
// frame. Frames step a fixed 1/60 s, so both runs draw the same game moments.
//
// The pictures compared are written to window_resize/ in the working directory, as NAME-WxH.png:
// the resized window on the left, the one opened at that size on the right.
#include "engine/backend/Installers.h"
#include "engine/backend/WindowedRunner.h"
#include "engine/render/Image.h"
#include "engine/render/Png.h"
#include "engine/render/XErrorWatch.h"
#include "game/player/AutoPlayer.h"
#include "game/scene/GameServices.h"
#include "game/scene/StartScene.h"
#include "tests/window/VirtualDisplay.h"
#include "tests/window/XOutside.h"

#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using engine::Image;

namespace {

// The share of pixels that differ clearly (by more than a rounding of the rasteriser); 1 when
// the sizes differ.
double Differing(const Image& a, const Image& b) {
    if (a.Empty() || a.width != b.width || a.height != b.height) return 1;
    std::size_t off = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const engine::Rgba8 p = a.At(x, y), q = b.At(x, y);
            if (std::abs(p.r - q.r) > 24 || std::abs(p.g - q.g) > 24 || std::abs(p.b - q.b) > 24)
                ++off;
        }
    return double(off) / (double(a.width) * a.height);
}

// a and b beside each other, a grey gap between.
Image Beside(const Image& a, const Image& b) {
    constexpr int kGap = 16;
    Image out(a.width + kGap + b.width, std::max(a.height, b.height),
              engine::PackRgba(128, 128, 128, 255));
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            out.Set(x, y, a.At(x, y));
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            out.Set(a.width + kGap + x, y, b.At(x, y));
    return out;
}

struct Size {
    int w = 0, h = 0;
    std::string Text() const { return std::to_string(w) + "x" + std::to_string(h); }
};

struct Resize {
    int frame; // after this frame the window is resized
    Size to;
};

// Runs the game (seed 1, a fresh data folder) in a window opened at `open`, resized from outside
// after the given frames; returns the window's picture after each frame of `shots`. After frame
// `errorAt` (if above 0) the X server is sent a request it refuses on the game's connection.
// `rectangles`: whether the renderer still showed changed rectangles at the end.
std::map<int, Image> RunWindow(Size open, const std::vector<Resize>& resizes,
                               const std::vector<int>& shots, bool playLevel, int errorAt = 0,
                               bool* rectangles = nullptr) {
    std::map<int, Image> pictures;
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() /
        ("glimmet-window-" + std::to_string(::getpid()) + "-" + open.Text());
    std::filesystem::remove_all(data);
    int last = 0;
    for (int f : shots)
        last = std::max(last, f);
    XOutside outside(VirtualDisplay::Get().Name());
    if (!outside.Connected()) {
        ADD_FAILURE() << "no connection to the X server " << VirtualDisplay::Get().Name();
        return pictures;
    }
    {
        engine::WindowConfig config;
        config.width = open.w;
        config.height = open.h;
        config.engine.seed = 1;
        config.fixedStep = 1.0 / 60;
        config.installers = {engine::InstallPhysics(), engine::InstallSilentAudio(),
                             InstallGameServices(data)};
        std::unique_ptr<AutoPlayer> player;
        unsigned long window = 0;
        void* own = nullptr; // the game's own connection
        int frame = 0;
        config.beforeFrame = [&](engine::Engine&) {
            if (player) player->BeforeFrame();
        };
        config.afterFrame = [&](engine::Engine& e) {
            ++frame;
            for (const Resize& r : resizes)
                if (r.frame == frame) outside.Resize(window, r.to.w, r.to.h);
            if (frame == errorAt) XOutside::Refused(own);
            for (int f : shots)
                if (f == frame) {
                    XOutside::Sync(own); // what the game sent has been done
                    pictures[f] = outside.Grab(window);
                }
            if (frame >= last) e.Quit();
        };
        engine::WindowedRunner runner(config);
        if (!runner.Open()) {
            ADD_FAILURE() << "the window did not open at " << open.Text();
            return pictures;
        }
        if (!XOutside::Native(runner.Window(), window, own)) {
            ADD_FAILURE() << "the window is not an X window";
            return pictures;
        }
        // Wholly on the screen, whatever size it grows to: only what shows can be read back.
        outside.Move(window, 0, 0);
        BuildStartScene(runner.GetEngine(), &runner.GetRenderer()->Textures());
        if (playLevel) {
            PlayerConfig pc;
            pc.framesPerItem = 2;
            player = std::make_unique<AutoPlayer>(runner.GetEngine(), 1, 1, pc);
        }
        runner.Run();
        if (rectangles) *rectangles = runner.GetRenderer()->ShowsRectangles();
        if (frame < last) ADD_FAILURE() << "the game stopped at frame " << frame;
    }
    std::filesystem::remove_all(data);
    return pictures;
}

class WindowResizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!VirtualDisplay::Get().Use())
            GTEST_SKIP() << "no Xvfb here (scripts/bootstrap installs it)";
        std::filesystem::create_directories(_pictures);
    }

    // Each resize's picture, a few frames after it, against a window opened at that size.
    void Check(const std::string& name, Size open, const std::vector<Resize>& resizes,
               bool playLevel, int errorAt = 0) {
#if defined(__SANITIZE_ADDRESS__)
        // The GL driver keeps (and, unloaded, seems to leak) allocations of its own.
        __lsan::ScopedDisabler driverAllocations;
#endif
        constexpr int kAfter = 12; // frames between a resize and its picture
        // The picture after each frame with resizes, against the last size of that frame.
        std::map<int, Size> last;
        for (const Resize& r : resizes)
            last[r.frame] = r.to;
        std::vector<int> shots;
        for (const auto& [frame, size] : last)
            shots.push_back(frame + kAfter);
        const std::uint64_t errors = engine::XErrorWatch::Count();
        bool rectangles = false;
        const std::map<int, Image> resized =
            RunWindow(open, resizes, shots, playLevel, errorAt, &rectangles);
        if (errorAt > 0) {
            EXPECT_GT(engine::XErrorWatch::Count(), errors) << "the refusal reached the handler";
            EXPECT_FALSE(rectangles) << "whole frames are presented after an X error";
        } else {
            EXPECT_TRUE(rectangles) << "changed rectangles are shown again after resizes";
            EXPECT_EQ(engine::XErrorWatch::Count(), errors) << "the X server refused a request";
        }
        ASSERT_EQ(resized.size(), shots.size()) << "the window did not run to its last picture";
        for (const auto& [frame, size] : last) {
            const Resize r{frame, size};
            const int shot = r.frame + kAfter;
            const std::map<int, Image> opened = RunWindow(r.to, {}, {shot}, playLevel);
            ASSERT_EQ(opened.size(), 1u) << r.to.Text();
            const Image& a = resized.at(shot);
            const Image& b = opened.at(shot);
            const std::string file = (_pictures / (name + "-" + r.to.Text() + ".png")).string();
            engine::WritePng(Beside(a, b), file);
            EXPECT_EQ(a.width, r.to.w) << r.to.Text();
            EXPECT_EQ(a.height, r.to.h) << r.to.Text();
            EXPECT_LT(Differing(a, b), 0.002) << name << " resized to " << r.to.Text()
                                              << " at frame " << r.frame << ": see " << file;
        }
    }

    std::filesystem::path _pictures = std::filesystem::current_path() / "window_resize";
};

TEST_F(WindowResizeTest, TheMenuAfterEachResizeIsTheMenuOfAWindowOpenedAtThatSize) {
    Check("menu", {540, 960},
          {{60, {600, 960}},
           {90, {540, 1000}},
           {120, {720, 1280}},
           {150, {1080, 2340}},
           {180, {1200, 700}},
           {210, {1080, 1920}},
           {240, {540, 960}},
           // Asked for one size, given another in the same moment (as a window manager that
           // keeps a window on the screen does): laid out for the size it got.
           {270, {1080, 1920}},
           {270, {970, 1680}}},
          false);
}

// An X error does not end the game: the window goes on, presenting whole frames, and still
// shows what a window opened at each size shows.
TEST_F(WindowResizeTest, AfterAnXErrorTheWindowGoesOnWithWholeFrames) {
    Check("x-error", {540, 960}, {{60, {720, 1280}}, {90, {540, 960}}}, false, 40);
}

TEST_F(WindowResizeTest, ALevelAfterEachResizeIsTheLevelOfAWindowOpenedAtThatSize) {
    Check("level", {540, 960}, {{400, {720, 1280}}, {430, {1200, 700}}, {460, {540, 960}}}, true);
}

} // namespace
