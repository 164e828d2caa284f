// The canvas drawn by the offscreen renderer: letterboxing, order, held, disabled and guarded
// controls.
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "tests/engine/ui/UiDrawFixture.h"

#include <vector>

using namespace engine;
using namespace engine::ui_draw;

namespace {

TEST_F(UiDrawTest, TheDesignIsLetterboxedOnATallerScreen) {
    // A picture over the whole design on a 108 x 240 screen: bars of 24 px above and below.
    Image({0, 0}, {1080, 1920}, {0, 0, 1, 1});
    Image({-540 + 50, 960 - 50}, {100, 100}, {1, 0, 0, 1}); // the design's top-left corner
    const engine::Image img = renderer->RenderToImage(108, 240);
    ASSERT_EQ(img.height, 240);
    EXPECT_EQ(img.At(54, 20), kBackground);
    EXPECT_EQ(img.At(54, 219), kBackground);
    EXPECT_EQ(img.At(54, 30), kBlue);
    EXPECT_EQ(img.At(54, 210), kBlue);
    EXPECT_EQ(img.At(2, 26), kRed);
    EXPECT_EQ(img.At(12, 26), kBlue);
}

TEST_F(UiDrawTest, TheDesignIsLetterboxedOnAWiderScreen) {
    // On 216 x 192 the scale stays 0.1 and the design sits in x 54..162.
    Image({0, 0}, {1080, 1920}, {0, 0, 1, 1});
    const engine::Image img = renderer->RenderToImage(216, 192);
    EXPECT_EQ(img.At(50, 96), kBackground);
    EXPECT_EQ(img.At(166, 96), kBackground);
    EXPECT_EQ(img.At(58, 96), kBlue);
    EXPECT_EQ(img.At(158, 96), kBlue);
}

TEST_F(UiDrawTest, MatchingTheHeightLetsTheWidthOverflowAndPressesFollow) {
    // On 108 x 240 the scale is 0.125: the design is 135 px wide, centred, cut at both sides.
    canvas->matchHeight = true;
    Image({0, 0}, {1080, 1920}, {0, 0, 1, 1});
    Image({-540 + 50, 960 - 50}, {100, 100}, {1, 0, 0, 1})->raycastTarget = true;
    const engine::Image img = renderer->RenderToImage(108, 240);
    EXPECT_EQ(img.At(54, 1), kBlue);
    EXPECT_EQ(img.At(54, 238), kBlue);
    EXPECT_EQ(img.At(0, 120), kBlue);
    EXPECT_EQ(img.At(107, 120), kBlue);
    // The corner square lies left of the screen; the same mapping takes presses.
    engine.SetScreenSize(108, 240);
    EXPECT_EQ(canvas->CanvasToScreen({-540, 960}).x, 54 - 67.5f);
    EXPECT_EQ(canvas->HitTest({2, 2}), nullptr);
}

TEST_F(UiDrawTest, HiddenElementsAndHigherSortingOrdersDrawAsTheySay) {
    UiImage* over = Image({0, 0}, {400, 400}, {1, 0, 0, 1});
    UiImage* under = Image({0, 0}, {400, 400}, {0, 1, 0, 1}); // later in the tree
    over->sortingOrder = 1;
    EXPECT_EQ(Frame().At(54, 96), kRed);
    over->Owner().SetActive(false);
    EXPECT_EQ(Frame().At(54, 96), kGreen);
    under->SetEnabled(false);
    EXPECT_EQ(Frame().At(54, 96), kBackground);
}

// A red face on a button, 800 x 400 canvas pixels at the centre: screen x 14..94, y 76..116.
TEST_F(UiDrawTest, AHeldButtonShrinksAndADisabledOneIsGreyAndStaysPut) {
    UiImage* face = Image({0, 0}, {800, 400}, {1, 0, 0, 1});
    auto* button = face->Owner().AddComponent<Button>();
    button->size = face->size;
    int presses = 0;
    button->AddListener([&] { ++presses; });
    auto hold = [&] {
        engine.GetInput().QueuePointerDown({54, 96});
        engine.StepFrame(1.0 / 60);
    };
    auto release = [&] {
        engine.GetInput().QueuePointerUp({54, 96});
        engine.StepFrame(1.0 / 60);
    };
    engine.StepFrame(1.0 / 60);
    EXPECT_EQ(Frame().At(15, 96), kRed);
    hold();
    engine::Image held = Frame(); // 0.94 of the width: x 16..92
    EXPECT_EQ(held.At(15, 96), kBackground);
    EXPECT_EQ(held.At(54, 96), kRed);
    release();
    EXPECT_EQ(Frame().At(15, 96), kRed);
    EXPECT_EQ(presses, 1);

    button->interactable = false;
    const Rgba8 grey = Frame().At(54, 96);
    EXPECT_NE(grey, kRed);
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(grey.g, grey.b);
    hold();
    EXPECT_EQ(Frame().At(15, 96), grey) << "no press look";
    release();
    EXPECT_EQ(presses, 1) << "no press";
}

// A guarded button fades up over its guard, without a step at the end: faint when its window
// appears, whole once it takes presses.
TEST_F(UiDrawTest, AGuardedButtonFadesUpToWholeAsItsGuardEnds) {
    Object* window = engine.CreateObject("window", &canvas->Owner());
    window->AddComponent<PressGuard>()->seconds = 0.35f;
    Object* button = engine.CreateObject("button", window);
    button->AddComponent<Button>()->size = {1080, 1920};
    button->AddComponent<UiImage>()->size = {1080, 1920}; // white over the whole screen
    window->SetActive(false);
    window->SetActive(true);
    std::vector<int> red;
    for (int frame = 0; frame <= 24; ++frame) { // 0.4 s
        red.push_back(Frame().At(54, 96).r);
        engine.StepFrame(1.0 / 60);
    }
    EXPECT_LT(red.front(), 160) << "faint at first";
    EXPECT_EQ(red.back(), 255) << "whole once live";
    for (std::size_t i = 1; i < red.size(); ++i) {
        EXPECT_GE(red[i], red[i - 1]) << i;
        EXPECT_LE(red[i] - red[i - 1], 40) << i << ": no jump";
    }
}

} // namespace
