/*
 * Checks how canvas points map to screen pixels and how a press finds its control. The canvas is a
 * 1080 x 1920 design with its origin in the centre and y upwards, fitted whole into the screen.
 * Queued pointer events take effect when a frame is stepped: the topmost element under the pointer
 * is looked up, a button at or above it in the tree takes the press, and the click comes if the
 * release is on the same button. The fit tests are plain arithmetic; the others use the fixture's
 * engine and canvas.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "tests/engine/ui/CanvasFixture.h"

#include <gtest/gtest.h>

using namespace engine;
using engine::ui_press::CanvasTest;

namespace {

// The expected scale is the smaller of w / 1080 and h / 1920, and the area is the scaled design,
// centred. For 1440 x 3200 that is the smaller of 1.333 and 1.667, so 4/3: the design becomes 1440
// x 2560, and (3200 - 2560) / 2 = 320 px are left above and below.
struct FitCase {
    int w, h;
    float scale;
    RectF area; // the design area on the screen
};

class CanvasFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(CanvasFitTest, DesignIsFittedCentredWithBarsOutside) {
    const FitCase c = GetParam();
    const CanvasFit fit = CanvasFit::For(c.w, c.h);
    EXPECT_NEAR(fit.scale, c.scale, 1e-4f);
    const RectF r = fit.ScreenRect();
    EXPECT_NEAR(r.x, c.area.x, 0.05f);
    EXPECT_NEAR(r.y, c.area.y, 0.05f);
    EXPECT_NEAR(r.w, c.area.w, 0.05f);
    EXPECT_NEAR(r.h, c.area.h, 0.05f);

    // The design's corners and centre land on the area's corners and centre, and come back.
    const Vec2 topLeft = fit.CanvasToScreen({-540, 960});
    // Canvas y points up and screen y down, so the bottom corner has the negative y. On 1080 x
    // 2340 it lands at (1080, 2130), which is 210 + 1920.
    const Vec2 bottomRight = fit.CanvasToScreen({540, -960});
    EXPECT_NEAR(topLeft.x, c.area.x, 0.05f);
    EXPECT_NEAR(topLeft.y, c.area.y, 0.05f);
    EXPECT_NEAR(bottomRight.x, c.area.x + c.area.w, 0.05f);
    EXPECT_NEAR(bottomRight.y, c.area.y + c.area.h, 0.05f);
    EXPECT_NEAR(fit.CanvasToScreen({0, 0}).x, c.w * 0.5f, 1e-3f);
    EXPECT_NEAR(fit.CanvasToScreen({0, 0}).y, c.h * 0.5f, 1e-3f);
    // A point off the centre, with different sizes and signs in x and y, so that a swapped axis or
    // a lost sign in the way back would show.
    const Vec2 back = fit.ScreenToCanvas(fit.CanvasToScreen({123, -456}));
    EXPECT_NEAR(back.x, 123, 1e-2f);
    EXPECT_NEAR(back.y, -456, 1e-2f);
}

// The last case keeps fractions: 1080 * 0.5625 = 607.5 wide, with (1920 - 607.5) / 2 = 656.25 on
// the left. The area is not rounded to whole pixels.
INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasFitTest,
    ::testing::Values(FitCase{1080, 1920, 1.0f, {0, 0, 1080, 1920}},   // the design itself
                      FitCase{720, 1280, 2.0f / 3, {0, 0, 720, 1280}}, // same shape, smaller
                      FitCase{1080, 2340, 1.0f, {0, 210, 1080, 1920}}, // taller: bars above/below
                      FitCase{1440, 3200, 4.0f / 3, {0, 320, 1440, 2560}},
                      FitCase{1536, 2048, 16.0f / 15, {192, 0, 1152, 2048}}, // wider: bars beside
                      FitCase{1920, 1080, 0.5625f, {656.25f, 0, 607.5f, 1080}}));

// One side without length is enough to make the fit invalid. Mapping back must still give a usable
// point, here the centre, rather than the result of dividing by a zero scale.
TEST(CanvasFit, NoAreaGivesAnInvalidFitThatMapsToTheCentre) {
    for (auto [w, h] : {std::pair{0, 1920}, std::pair{1080, 0}, std::pair{-5, -5}}) {
        const CanvasFit fit = CanvasFit::For(w, h);
        EXPECT_FALSE(fit.Valid());
        EXPECT_EQ(fit.ScreenToCanvas({10, 10}), (Vec2{0, 0}));
    }
}

TEST_F(CanvasTest, HitTestPicksTheTopmostRaycastTargetByTreeThenSortingOrder) {
    // Back spans x -200 to 200 and front -100 to 300, so they overlap from -100 to 200. The points
    // 150 and 50 lie in both, -150 in back alone.
    auto* back = Element<UiImage>("back", {0, 0}, {400, 400});
    back->raycastTarget = true;
    auto* front = Element<UiImage>("front", {100, 0}, {400, 400});
    front->raycastTarget = true;
    auto* decoration = Element<UiImage>("decoration", {0, 0}, {1000, 1000}); // not a target
    (void)decoration;

    EXPECT_EQ(canvas->HitTest(At({150, 0})), front); // later in the tree is above
    EXPECT_EQ(canvas->HitTest(At({-150, 0})), back); // only the back one is there
    // A higher sorting order beats the later place in the tree, so back now wins where the two
    // overlap.
    back->sortingOrder = 1;
    EXPECT_EQ(canvas->HitTest(At({50, 0})), back);
    // This point is inside the decoration, which reaches to x 500, but an image that is no raycast
    // target is passed over.
    EXPECT_EQ(canvas->HitTest(At({450, 0})), nullptr); // outside both: the bare canvas
    // The design ends at y 960, so 990 is 30 units into the bar.
    EXPECT_EQ(canvas->HitTest(At({0, 990})), nullptr); // in the bar above the design
}

TEST_F(CanvasTest, PressGoesToTheTopmostElementAndReleasesOverItClick) {
    int under = 0, over = 0;
    // Under spans y -150 to 150 and over 50 to 150: the tap at 100 lies on both, the one at -100
    // on the lower button alone.
    CountingButton("under", {0, 0}, {300, 300}, under);
    CountingButton("over", {0, 100}, {300, 100}, over);
    Tap(At({0, 100}));
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    Tap(At({0, -100}));
    EXPECT_EQ(under, 1);
    EXPECT_EQ(over, 1);
}

TEST_F(CanvasTest, APressThatLeavesTheButtonBeforeReleaseDoesNotClick) {
    int a = 0, b = 0;
    CountingButton("a", {-200, 0}, {200, 200}, a);
    CountingButton("b", {200, 0}, {200, 200}, b);
    // Button a covers x -300 to -100 and y -100 to 100. A click needs the press and the release on
    // the same button, so each of these three breaks one half of the rule.
    Tap(At({-200, 0}), At({-200, 500})); // released over nothing
    Tap(At({-200, 0}), At({200, 0}));    // released over another button
    Tap(At({-200, 500}), At({200, 0}));  // went down over nothing
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    Tap(At({-250, 50}), At({-150, -50})); // moved, but stayed on it
    EXPECT_EQ(a, 1);
}

TEST_F(CanvasTest, ATapWithinOneFrameClicks) {
    int clicks = 0;
    CountingButton("b", {0, 0}, {200, 200}, clicks);
    // Both events wait for the same step. They have to be handled one after the other; looking at
    // the pointer's state once a frame would miss the tap.
    engine.GetInput().QueuePointerDown(At({0, 0}));
    engine.GetInput().QueuePointerUp(At({0, 0}));
    engine.StepFrame(1.0 / 60);
    EXPECT_EQ(clicks, 1);
}

TEST_F(CanvasTest, AWindowBackdropBlocksWhatLiesBeneathAndAHiddenWindowGetsNoPresses) {
    int menu = 0, ok = 0;
    CountingButton("menuButton", {0, 0}, {400, 200}, menu);
    // Created after the menu button, so the window lies above it. Inside the window, the ok button
    // comes after the backdrop and for the same reason stays reachable.
    Object* window = engine.CreateObject("window", &canvas->Owner());
    auto* backdrop = Element<UiImage>("backdrop", {0, 0}, {1080, 1920}, window);
    backdrop->raycastTarget = true;
    CountingButton("ok", {0, -400}, {300, 150}, ok, window);

    // The backdrop is hit and has no button to press. The press ends there and is not handed on to
    // what lies below.
    Tap(At({0, 0})); // the menu button is under the backdrop
    Tap(At({0, -400}));
    EXPECT_EQ(menu, 0);
    EXPECT_EQ(ok, 1);

    window->SetActive(false);
    // The menu button reaches down to y -100, so with the window hidden nothing is left at -400.
    EXPECT_EQ(canvas->HitTest(At({0, -400})), nullptr);
    Tap(At({0, -400}));
    Tap(At({0, 0}));
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(menu, 1);
}

TEST_F(CanvasTest, HidingTheWindowBetweenDownAndUpCancelsThePress) {
    int ok = 0;
    Object* window = engine.CreateObject("window", &canvas->Owner());
    CountingButton("ok", {0, 0}, {300, 150}, ok, window);
    engine.GetInput().QueuePointerDown(At({0, 0}));
    engine.StepFrame(1.0 / 60);
    window->SetActive(false);
    engine.GetInput().QueuePointerUp(At({0, 0}));
    engine.StepFrame(1.0 / 60);
    // Shown again before the check: the press must be cancelled for good, not kept until the
    // window returns.
    window->SetActive(true);
    EXPECT_EQ(ok, 0);
}

TEST_F(CanvasTest, AHitOnAnImageInsideAButtonPressesTheButton) {
    int clicks = 0;
    // The button's own box reaches 5 units from its centre, so a press at x 150 can come through
    // the child picture alone.
    Button* button = CountingButton("button", {0, 0}, {10, 10}, clicks);
    auto* picture = Element<UiImage>("picture", {0, 0}, {400, 200}, &button->Owner());
    picture->raycastTarget = true;
    EXPECT_EQ(canvas->HitTest(At({150, 0})), picture);
    EXPECT_EQ(canvas->PressTargetOf(picture), button);
    Tap(At({150, 0}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(CanvasTest, ANonInteractableButtonBlocksButDoesNotClick) {
    int under = 0, over = 0;
    CountingButton("under", {0, 0}, {300, 300}, under);
    Button* top = CountingButton("over", {0, 0}, {300, 300}, over);
    // A disabled button still catches the press. If it let it through, the button under it would
    // click.
    top->interactable = false;
    Tap(At({0, 0}));
    EXPECT_EQ(under, 0);
    EXPECT_EQ(over, 0);
    top->interactable = true;
    Tap(At({0, 0}));
    EXPECT_EQ(over, 1);
}

TEST_F(CanvasTest, ElementsArePlacedByTheirTransformsRelativeToTheCanvas) {
    // A screen object scaled as screen scaling does, with a button inside it.
    Object* screen = engine.CreateObject("screen", &canvas->Owner());
    screen->SetLocalScale({0.5f, 0.5f, 1});
    auto* b = Element<Button>("b", {400, 0}, {200, 200}, screen);
    EXPECT_EQ(canvas->HitTest(At({200, 0})), b);       // 400 * 0.5
    // The button's centre is at 200 and its half width is 50, so it ends at 250, just short of
    // 260.
    EXPECT_EQ(canvas->HitTest(At({260, 0})), nullptr); // half width is 100 * 0.5
    // A quarter turn of the parent carries the button from (200, 0) to (0, 200); hit testing must
    // follow the whole chain of transforms.
    screen->SetLocalRotation(90);
    EXPECT_EQ(canvas->HitTest(At({0, 200})), b);
    EXPECT_EQ(canvas->HitTest(At({200, 0})), nullptr);

    // The canvas object's own placement does not move its elements on the screen.
    canvas->Owner().SetLocalPosition({5000, -300});
    EXPECT_EQ(canvas->HitTest(At({0, 200})), b);
}

TEST_F(CanvasTest, AnElementScaledToZeroCatchesNothing) {
    auto* b = Element<Button>("popping", {0, 0}, {200, 200});
    // A zero scale cannot be inverted to bring the screen point into the element. Even a press on
    // its exact centre must miss.
    b->Owner().SetLocalScale({0, 0, 1});
    EXPECT_EQ(canvas->HitTest(At({0, 0})), nullptr);
}

TEST_F(CanvasTest, AHigherCanvasTakesPressesFirst) {
    int low = 0, high = 0;
    CountingButton("low", {0, 0}, {300, 300}, low);
    Canvas* popup = engine.CreateObject("Popup")->AddComponent<Canvas>();
    // Sorting orders decide between canvases before any element is compared, so the popup's button
    // wins over the one at the same place below.
    popup->sortingOrder = 5;
    Object* o = engine.CreateObject("high", &popup->Owner());
    auto* b = o->AddComponent<Button>();
    b->size = {300, 300};
    b->AddListener([&high] { ++high; });
    // Both canvases fit the same screen, so a point mapped by the first serves for the popup too.
    EXPECT_EQ(Canvas::TopmostAt(At({0, 0})), b);
    EXPECT_EQ(Canvas::TopmostAt(At({0, 400})), nullptr);
    Tap(At({0, 0}));
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);
    popup->Owner().SetActive(false);
    Tap(At({0, 0}));
    EXPECT_EQ(low, 1);
}

TEST_F(CanvasTest, DrawOrderSkipsHiddenObjectsAndDisabledElements) {
    auto* a = Element<UiImage>("a", {0, 0}, {10, 10});
    auto* b = Element<UiImage>("b", {0, 0}, {10, 10});
    auto* c = Element<UiImage>("c", {0, 0}, {10, 10}, &a->Owner());
    a->sortingOrder = 2;
    c->sortingOrder = 2;
    // The tree order is a, its child c, then b. Sorting by order puts b first, and a and c, which
    // are equal, keep their tree order.
    EXPECT_EQ(canvas->DrawOrder(), (std::vector<UiElement*>{b, a, c}));
    b->SetEnabled(false);
    // Hiding a's object takes its child c with it, and b is already disabled, so nothing is left
    // to draw.
    a->Owner().SetActive(false);
    EXPECT_TRUE(canvas->DrawOrder().empty());
}

} // namespace

namespace {

// A window that appears by itself takes no press for its guard's time; a press begun before it
// appeared is never delivered to it; once the guard is over it works as any.
TEST_F(CanvasTest, AGuardedWindowIgnoresPressesInItsFirstMomentsAndThoseBegunBefore) {
    int ok = 0, beneath = 0;
    CountingButton("beneath", {0, 0}, {300, 150}, beneath);
    Object* window = engine.CreateObject("window", &canvas->Owner());
    window->AddComponent<PressGuard>()->seconds = 0.35f;
    CountingButton("ok", {0, 0}, {300, 150}, ok, window);
    // Hidden and shown again below, so that the guard's time starts at a known moment, when the
    // window becomes active.
    window->SetActive(false);
    const auto wait = [&](double seconds) {
        // The small margin stops a rounding error in the summed time from adding a frame: 0.25
        // gives 15 frames and 0.05 gives 3.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60)
            engine.StepFrame(1.0 / 60);
    };

    window->SetActive(true); // as a result window appears at time-out
    Tap(At({0, 0}));         // 3 frames in
    wait(0.25);              // 0.3 s in: still guarded
    // Pressed after 18 frames and released in frame 21, at about 0.35 s. The press began under the
    // guard, so it may not count even though the guard is running out.
    Tap(At({0, 0}));
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(beneath, 0) << "the guarded window still covers what is beneath";
    wait(0.05); // past 0.35 s
    Tap(At({0, 0}));
    EXPECT_EQ(ok, 1);

    // Pressed down on the button beneath, the window appears, released on its button later.
    window->SetActive(false);
    engine.GetInput().QueuePointerDown(At({0, 0}));
    engine.StepFrame(1.0 / 60);
    window->SetActive(true);
    // Half a second is longer than the guard, so at the release the guard no longer explains a
    // missing click. What stops it is that the press went down on another button, and that button
    // gets no click either, as the window now covers it.
    wait(0.5);
    engine.GetInput().QueuePointerUp(At({0, 0}));
    engine.StepFrame(1.0 / 60);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(beneath, 0);
    // A fresh tap, down and up on the window's button, works: the dropped press has left nothing
    // behind.
    Tap(At({0, 0}));
    EXPECT_EQ(ok, 2);
}

} // namespace
