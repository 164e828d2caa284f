/*
 * Draws text with the offscreen renderer and judges it by where pixels differ from the background,
 * so the checks do not depend on exact glyph shapes. In these frames ten canvas units make one
 * pixel and the canvas centre is at x 54, y 96. Changes to a label take effect in the next frame
 * drawn, so each check draws anew after changing it.
 */
#include "engine/ui/Text.h"

#include "tests/engine/ui/UiDrawFixture.h"

using namespace engine;
using namespace engine::ui_draw;

namespace {

/// Mean x of the pixels that differ from the background, -1 if none.
float InkCentre(const engine::Image& img, int x0, int y0, int x1, int y1, int* count = nullptr) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (img.At(x, y) != kBackground) sum += x, ++n;
    // Set even when nothing was found, so the caller can tell an empty area from a real position.
    if (count) *count = n;
    return n ? static_cast<float>(sum / n) : -1.0f;
}

TEST_F(UiDrawTest, TextIsDrawnInItsColourAndAlignedInItsBox) {
    ASSERT_TRUE(renderer->Text().Available()) << "no font for the text tests";
    Object* o = engine.CreateObject("label", &canvas->Owner());
    auto* label = o->AddComponent<Text>();
    // In pixels the box spans x 4 to 104 and y 81 to 111; the rows searched, 70 to 121, leave room
    // around it.
    label->size = {1000, 300};
    label->fontSize = 200;
    label->color = {1, 1, 0, 1};
    label->SetText("II");

    int inked = 0;
    label->align = TextAlign::Left;
    const float left = InkCentre(Frame(), 0, 70, 108, 122, &inked);
    // Without ink the centre would be -1, which would pass the "left of 30" check below; this
    // rules that out.
    ASSERT_GT(inked, 10);
    label->align = TextAlign::Center;
    const float centre = InkCentre(Frame(), 0, 70, 108, 122);
    label->align = TextAlign::Right;
    const engine::Image right = Frame();
    // The limits mirror each other around 54: below 30 on the left, above 108 - 30 = 78 on the
    // right.
    EXPECT_LT(left, 30);
    EXPECT_NEAR(centre, 54, 3);
    EXPECT_GT(InkCentre(right, 0, 70, 108, 122), 78);

    // The brightest ink is the label's colour.
    Rgba8 brightest = kBackground;
    // Pixels at a glyph's edge can be blended with the background, so the colour is taken from the
    // one with the most red and green, the label's two full channels.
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
    // The box is 60 px wide, too narrow for both words at this size but wide enough to break at
    // the space.
    label->size = {600, 800};
    label->fontSize = 120;
    label->SetText("WWW WWW");
    // Rows with ink: one band for one line, two bands (above and below the centre) for two.
    auto rowsWithInk = [&](const engine::Image& img, int y0, int y1) {
        int rows = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 108; ++x)
                if (img.At(x, y) != kBackground) {
                    // One inked pixel is enough for a row, so the result is a height in rows and
                    // not an amount of ink.
                    ++rows;
                    break;
                }
        return rows;
    };
    engine::Image img = Frame();
    // The two bands lie on either side of the centre row 96, where two centred lines must fall.
    EXPECT_GT(rowsWithInk(img, 80, 94), 0);  // the upper line
    EXPECT_GT(rowsWithInk(img, 98, 112), 0); // the lower line
    // A wider box and half the letter size let both words fit on one line. The band that held the
    // upper line must then be empty.
    label->size = {1080, 800};
    label->fontSize = 60;
    img = Frame();
    EXPECT_EQ(rowsWithInk(img, 80, 91), 0); // one line, on the centre
    EXPECT_GT(rowsWithInk(img, 93, 99), 0);
}

} // namespace
