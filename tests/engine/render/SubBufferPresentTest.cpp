// The rectangles the back-buffer present copies to the window, over recording GLX calls: no X
// server is needed (tests/window shows the real thing on a virtual display).
#include "engine/render/SubBufferPresent.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct Copy {
    int x, y, w, h; // as GLX takes them: rows from the bottom
    bool operator==(const Copy&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Copy& c) {
    return os << "{" << c.x << ", " << c.y << ", " << c.w << ", " << c.h << "}";
}

// What the recording calls answer and saw (the calls are plain function pointers).
struct Recorded {
    int display = 0;
    void* currentDisplay = &display;
    unsigned long currentDrawable = 77;
    std::vector<Copy> copies;
    bool wrongTarget = false;
} recorded;

// A plain function pointer carries no test object, so what the call sees goes into the global. A
// copy to a wrong target is stored like any other and also raises the flag, which nothing lowers
// until the whole record is replaced.
void RecordCopy(void* display, unsigned long drawable, int x, int y, int w, int h) {
    if (display != recorded.currentDisplay || drawable != recorded.currentDrawable)
        recorded.wrongTarget = true;
    recorded.copies.push_back({x, y, w, h});
}
void* CurrentDisplay() {
    return recorded.currentDisplay;
}
unsigned long CurrentDrawable() {
    return recorded.currentDrawable;
}

SubBufferPresent::Glx RecordingGlx() {
    SubBufferPresent::Glx glx;
    glx.copySubBuffer = &RecordCopy;
    glx.currentDisplay = &CurrentDisplay;
    glx.currentDrawable = &CurrentDrawable;
    return glx;
}

class SubBufferPresentTest : public ::testing::Test {
protected:
    // The record is global and outlives a test; without a fresh one, copies or a missing display
    // left by one test would reach the next.
    void SetUp() override { recorded = Recorded{}; }
    void TearDown() override { recorded = Recorded{}; }
};

// One frame: the output's size when it starts, what it draws, and what presenting it does.
struct Frame {
    int width, height;
    std::vector<RectI> drawn;
    bool whole;               // MustDrawWhole's answer
    bool shown;               // ShowDrawn's answer (false: swap instead)
    std::vector<Copy> copies; // made by ShowDrawn
};

TEST_F(SubBufferPresentTest, CopiesTheDrawnRectanglesCutToTheWindowOrSwapsAfterAResize) {
    struct Case {
        const char* name;
        int width, height; // the back buffer's when the present starts
        std::vector<Frame> frames;
    };
    // Rectangles are drawn with y from the top and copied with y from the bottom: height - (y +
    // h). The first case gives 100 - (20 + 40) = 40. With cutting, {-10, 90, 50, 30} in 200 x 100
    // keeps columns 0 to 40 and rows 90 to 100, hence {0, 0, 40, 10}; {0, 100, 10, 10} starts just
    // past the last row and leaves nothing.
    const Case cases[] = {
        {"a changed region, its rows counted from the bottom",
         200,
         100,
         {{200, 100, {{10, 20, 30, 40}}, false, true, {{10, 40, 30, 40}}}}},
        {"each region of a frame, once, in order",
         200,
         100,
         {{200,
           100,
           {{0, 0, 200, 10}, {150, 90, 50, 10}},
           false,
           true,
           {{0, 90, 200, 10}, {150, 0, 50, 10}}},
          {200, 100, {{5, 5, 5, 5}}, false, true, {{5, 90, 5, 5}}}}},
        {"nothing drawn or empty rectangles: nothing copied",
         200,
         100,
         {{200, 100, {}, false, true, {}},
          {200, 100, {{10, 10, 0, 5}, {10, 10, 5, -1}}, false, true, {}}}},
        {"cut to the window; one wholly outside is not copied",
         200,
         100,
         {{200,
           100,
           {{-10, 90, 50, 30}, {190, -5, 20, 10}, {300, 0, 10, 10}, {0, 100, 10, 10}},
           false,
           true,
           {{0, 0, 40, 10}, {190, 95, 10, 5}}}}},
        {"after a resize: two frames swapped whole, the third shown whole, then regions",
         200,
         100,
         {{300, 150, {{0, 0, 300, 150}}, true, false, {}},
          {300, 150, {{0, 0, 300, 150}}, true, false, {}},
          {300, 150, {{0, 0, 300, 150}}, true, true, {{0, 0, 300, 150}}},
          {300, 150, {{1, 2, 3, 4}}, false, true, {{1, 144, 3, 4}}}}},
        {"a resize while settling starts the settling again",
         200,
         100,
         {{300, 150, {{0, 0, 300, 150}}, true, false, {}},
          {100, 50, {{0, 0, 100, 50}}, true, false, {}},
          {100, 50, {{0, 0, 100, 50}}, true, false, {}},
          {100, 50, {{0, 0, 100, 50}}, true, true, {{0, 0, 100, 50}}},
          {100, 50, {{0, 0, 10, 10}}, false, true, {{0, 40, 10, 10}}}}},
        {"cut to the new size once it has settled",
         200,
         100,
         {{100, 50, {}, true, false, {}},
          {100, 50, {}, true, false, {}},
          {100, 50, {{0, 0, 200, 100}}, true, true, {{0, 0, 100, 50}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One object serves all frames of a case, because the settling after a resize spans
        // frames. Built for 200 x 100, it meets a first frame of 300 x 150 as a resize: ShowDrawn
        // answers false twice, then copies the whole output, and only the fourth frame goes back
        // to regions. Frames that draw nothing count towards the settling too.
        SubBufferPresent present(RecordingGlx(), c.width, c.height);
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            const Frame& f = c.frames[i];
            // Only the copies are cleared, so each frame is compared by itself while wrongTarget
            // gathers over the whole case.
            recorded.copies.clear();
            // The size is told before the rectangles, and the copies are expected in terms of that
            // size: at height 150, {1, 2, 3, 4} lands at y = 150 - (2 + 4) = 144.
            EXPECT_EQ(present.MustDrawWhole(f.width, f.height), f.whole) << "frame " << i;
            for (const RectI& r : f.drawn)
                present.Drawn(r);
            EXPECT_EQ(present.ShowDrawn(), f.shown) << "frame " << i;
            EXPECT_EQ(recorded.copies, f.copies) << "frame " << i;
        }
        EXPECT_FALSE(recorded.wrongTarget) << "copied to another display or drawable";
    }
}

TEST_F(SubBufferPresentTest, WithoutACurrentDisplayOrDrawableNothingIsCopied) {
    for (bool display : {false, true}) {
        // The first pass takes the display away; it has to be back before the second pass tests a
        // missing drawable alone.
        recorded = Recorded{};
        if (display)
            recorded.currentDrawable = 0;
        else
            recorded.currentDisplay = nullptr;
        SubBufferPresent present(RecordingGlx(), 200, 100);
        present.Drawn({0, 0, 10, 10});
        // True although nothing was copied: a missing target does not make the caller swap
        // instead.
        EXPECT_TRUE(present.ShowDrawn());
        EXPECT_TRUE(recorded.copies.empty()) << (display ? "no drawable" : "no display");
    }
}

TEST(SubBufferPresentListsTest, TheExtensionCountsOnlyAsAWholeName) {
    const std::string name = "GLX_MESA_copy_sub_buffer";
    const struct {
        std::string list;
        bool listed;
    } cases[] = {
        {name, true},
        {"GLX_ARB_a " + name + " GLX_EXT_b", true},
        {name + " GLX_EXT_b", true},
        {"GLX_EXT_b " + name, true},
        {name + " ", true},
        {name + "_more GLX_EXT_b", false},
        {"X" + name, false},
        {name + "_more " + name, true}, // a longer name first, then the name itself
        {"GLX_MESA_copy_sub", false},
        {"", false},
    };
    // A bare substring search would accept the name inside "X" + name or name + "_more", and
    // giving up at the first such hit would miss the whole name that follows it in the eighth
    // case.
    for (const auto& c : cases)
        EXPECT_EQ(SubBufferPresent::Lists(c.list, name), c.listed) << '"' << c.list << '"';
}

TEST(SubBufferPresentForTest, NoneButForAGlRendererOfAnX11Window) {
    // SDL picks its video driver when the subsystem starts, so the hint has to come first.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, 64, 32, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* software = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(software, nullptr) << SDL_GetError();
    EXPECT_EQ(SubBufferPresent::For(nullptr, nullptr), nullptr);
    EXPECT_EQ(SubBufferPresent::For(window, nullptr), nullptr);
    // Both arguments are present here, but the dummy driver's window is not an X11 one and the
    // renderer is not GL.
    EXPECT_EQ(SubBufferPresent::For(window, software), nullptr);
    SDL_DestroyRenderer(software);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
