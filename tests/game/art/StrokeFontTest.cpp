#include "game/art/StrokeFont.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace art;

TEST(StrokeFontTest, EveryGlyphHasStrokesInsideItsCapBox) {
    const std::string glyphs = "0123456789-+!.ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (char ch : glyphs) {
        const TextLayout layout = LayoutText(std::string(1, ch), 100, {10, 20});
        ASSERT_FALSE(layout.strokes.empty()) << ch;
        EXPECT_GE(layout.bounds.y0, 20 - 0.01f) << ch;
        // Q's tail is the only part below the baseline.
        EXPECT_LE(layout.bounds.y1, 120 + (ch == 'Q' ? 5.0f : 0.01f)) << ch;
        EXPECT_GE(layout.bounds.x0, 10 - 0.01f) << ch;
    }
    // Lower case maps to capitals; unknown characters only advance.
    EXPECT_EQ(LayoutText("abc", 50, {}).bounds.Width(), LayoutText("ABC", 50, {}).bounds.Width());
    EXPECT_TRUE(LayoutText("#", 50, {}).strokes.empty());
    EXPECT_GT(LayoutText("A#A", 50, {}).bounds.Width(), LayoutText("AA", 50, {}).bounds.Width());
}

TEST(StrokeFontTest, CentredTextIsDrawnOutlinedAndFilled) {
    const TextLayout centred = LayoutTextCentred("300", 40, {100, 50});
    EXPECT_NEAR(centred.bounds.Centre().x, 100, 0.01f);
    EXPECT_NEAR(centred.bounds.Centre().y, 50, 0.01f);

    Canvas c(200, 100);
    TextStyle style;
    style.capHeight = 40;
    style.strokeWidth = 8;
    style.outlineWidth = 3;
    style.fillTop = style.fillBottom = Color{1, 0, 0, 1};
    style.outline = Color{0, 0, 1, 1};
    style.shadowOffset = 0;
    DrawText(c, "1", {100, 50}, style);
    // The 1's stem runs down the middle: fill there, outline just beside, nothing further out.
    const int stemX = int(LayoutTextCentred("1", 40, {100, 50}).strokes[0][1].x);
    EXPECT_GT(c.At(stemX, 50).r, 0.95f);
    EXPECT_GT(c.At(stemX + 6, 50).b, 0.95f);
    EXPECT_FLOAT_EQ(c.At(stemX + 12, 50).a, 0);

    // Strokes bent after the layout (as on the arched banners) are drawn where they now are.
    TextLayout bent = LayoutTextCentred("1", 20, {100, 20});
    for (auto& line : bent.strokes)
        for (Vec2& p : line)
            p.y += 50;
    Canvas moved(200, 100);
    DrawText(moved, bent, style);
    EXPECT_GT(moved.At(int(bent.strokes[0][1].x), 70).r, 0.95f);
}

} // namespace
