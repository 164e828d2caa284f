#include "engine/ui/UiImage.h"

#include "tests/engine/ui/UiDrawFixture.h"

using namespace engine;
using namespace engine::ui_draw;

namespace {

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

} // namespace
