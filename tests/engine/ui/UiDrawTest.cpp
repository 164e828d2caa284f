// The canvas drawn by the offscreen renderer: pixels of images, fill bars, letterboxing, text.
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace engine;

namespace {

constexpr Rgba8 kBackground{10, 20, 30, 255};
constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};

/// A tenth of the design: 108 x 192 screen pixels, so one screen pixel is 10 canvas pixels.
class UiDrawTest : public ::testing::Test {
protected:
    UiDrawTest() : engine(Config()) {
        renderer = Renderer::CreateOffscreen(engine);
        auto* camera = engine.CreateObject("camera")->AddComponent<Camera>();
        camera->backgroundColor = Color::FromRgba8(kBackground.r, kBackground.g, kBackground.b);
        canvas = engine.CreateObject("Canvas")->AddComponent<Canvas>();
    }
    static EngineConfig Config() {
        EngineConfig c;
        c.screenWidth = 108;
        c.screenHeight = 192;
        return c;
    }
    UiImage* Image(Vec2 position, Vec2 size, Color color) {
        Object* o = engine.CreateObject("image", &canvas->Owner());
        o->SetLocalPosition(position);
        auto* img = o->AddComponent<UiImage>();
        img->size = size;
        img->color = color;
        return img;
    }
    engine::Image Frame() {
        renderer->RenderFrame();
        return renderer->ReadPixels();
    }

    Engine engine;
    std::unique_ptr<Renderer> renderer;
    Canvas* canvas = nullptr;
};

TEST_F(UiDrawTest, FillAmountDrawsOnlyTheLeftPartOfTheBar) {
    // 1000 x 100 canvas pixels at the centre: screen x 4..104, y 91..101.
    UiImage* bar = Image({0, 0}, {1000, 100}, {1, 0, 0, 1});
    bar->fillAmount = 0.25f; // x 4..29
    engine::Image img = Frame();
    EXPECT_EQ(img.At(5, 96), kRed);
    EXPECT_EQ(img.At(27, 96), kRed);
    EXPECT_EQ(img.At(31, 96), kBackground);
    EXPECT_EQ(img.At(100, 96), kBackground);
    EXPECT_EQ(img.At(10, 89), kBackground);

    bar->fillAmount = 0;
    img = Frame();
    EXPECT_EQ(img.At(5, 96), kBackground);
    bar->fillAmount = 1.5f; // clamped to the whole bar
    img = Frame();
    EXPECT_EQ(img.At(100, 96), kRed);
    EXPECT_EQ(img.At(106, 96), kBackground);
}

TEST_F(UiDrawTest, FillAmountCutsThePictureNotSqueezesIt) {
    // Left half green, right half blue; 20 texels so that filtering blurs only near the seam.
    engine::Image halves(20, 1);
    for (int x = 0; x < 20; ++x)
        halves.Set(x, 0, x < 10 ? kGreen : kBlue);
    UiImage* bar = Image({0, 0}, {1000, 100}, Color::White());
    bar->sprite = renderer->Textures().AddSprite(halves, "halves");
    bar->fillAmount = 0.5f; // the green half only, where it is in the whole bar: x 4..54
    engine::Image img = Frame();
    EXPECT_EQ(img.At(6, 96), kGreen);
    EXPECT_EQ(img.At(45, 96), kGreen); // a squeezed whole picture would be blue here
    EXPECT_EQ(img.At(57, 96), kBackground);
    bar->fillAmount = 1;
    img = Frame();
    EXPECT_EQ(img.At(45, 96), kGreen);
    EXPECT_EQ(img.At(62, 96), kBlue);
}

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

/// Mean x of the pixels that differ from the background, -1 if none.
float InkCentre(const engine::Image& img, int x0, int y0, int x1, int y1, int* count = nullptr) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (img.At(x, y) != kBackground) sum += x, ++n;
    if (count) *count = n;
    return n ? static_cast<float>(sum / n) : -1.0f;
}

TEST_F(UiDrawTest, TextIsDrawnInItsColourAndAlignedInItsBox) {
    ASSERT_TRUE(renderer->Text().Available()) << "no font for the text tests";
    Object* o = engine.CreateObject("label", &canvas->Owner());
    auto* label = o->AddComponent<Text>();
    label->size = {1000, 300};
    label->fontSize = 200;
    label->color = {1, 1, 0, 1};
    label->SetText("II");

    int inked = 0;
    label->align = TextAlign::Left;
    const float left = InkCentre(Frame(), 0, 70, 108, 122, &inked);
    ASSERT_GT(inked, 10);
    label->align = TextAlign::Center;
    const float centre = InkCentre(Frame(), 0, 70, 108, 122);
    label->align = TextAlign::Right;
    const engine::Image right = Frame();
    EXPECT_LT(left, 30);
    EXPECT_NEAR(centre, 54, 3);
    EXPECT_GT(InkCentre(right, 0, 70, 108, 122), 78);

    // The brightest ink is the label's colour.
    Rgba8 brightest = kBackground;
    for (int y = 70; y < 122; ++y)
        for (int x = 0; x < 108; ++x)
            if (right.At(x, y).r + right.At(x, y).g > brightest.r + brightest.g)
                brightest = right.At(x, y);
    EXPECT_GT(brightest.r, 230);
    EXPECT_GT(brightest.g, 230);
    EXPECT_LT(brightest.b, 40);
}

TEST_F(UiDrawTest, TextTooWideForItsBoxBreaksIntoLines) {
    ASSERT_TRUE(renderer->Text().Available()) << "no font for the text tests";
    Object* o = engine.CreateObject("label", &canvas->Owner());
    auto* label = o->AddComponent<Text>();
    label->size = {600, 800};
    label->fontSize = 120;
    label->SetText("WWW WWW");
    // Rows with ink: one band for one line, two bands (above and below the centre) for two.
    auto rowsWithInk = [&](const engine::Image& img, int y0, int y1) {
        int rows = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 108; ++x)
                if (img.At(x, y) != kBackground) {
                    ++rows;
                    break;
                }
        return rows;
    };
    engine::Image img = Frame();
    EXPECT_GT(rowsWithInk(img, 80, 94), 0);  // the upper line
    EXPECT_GT(rowsWithInk(img, 98, 112), 0); // the lower line
    label->size = {1080, 800};
    label->fontSize = 60;
    img = Frame();
    EXPECT_EQ(rowsWithInk(img, 80, 91), 0); // one line, on the centre
    EXPECT_GT(rowsWithInk(img, 93, 99), 0);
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
