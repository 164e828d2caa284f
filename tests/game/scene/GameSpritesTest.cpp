#include "game/scene/GameSprites.h"

#include "engine/render/TextureStore.h"
#include "game/art/SpriteSheet.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The art drawn ahead on other threads is the art drawn in place, and it is taken once: a later
// build draws its own instead of finding the pictures already moved out.
TEST(GameSpritesTest, ArtDrawnAheadMatchesArtDrawnInPlaceAndIsTakenOnce) {
    engine::TextureStore inPlace, ahead, later;
    const GameSprites drawn = GameSprites::Build(&inPlace);
    GameSprites::DrawAhead();
    const GameSprites taken = GameSprites::Build(&ahead);
    const GameSprites again = GameSprites::Build(&later);

    ASSERT_GT(inPlace.Count(), 40u);
    EXPECT_EQ(ahead.Count(), inPlace.Count());
    EXPECT_EQ(later.Count(), inPlace.Count());
    std::vector<std::string> names = {"item_0",       "item_7", "menu_background", "title",
                                      "background_4", "window", "icon_close",      "flag_zh",
                                      "hand",         "line"};
    for (const std::string& name : art::ScorePopupNames())
        names.push_back(name);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const engine::Image* want = inPlace.Pixels(drawn.Get(name).texture);
        const engine::Image* fromAhead = ahead.Pixels(taken.Get(name).texture);
        const engine::Image* fromLater = later.Pixels(again.Get(name).texture);
        ASSERT_TRUE(want && fromAhead && fromLater);
        ASSERT_GT(want->width * want->height, 0);
        EXPECT_EQ(fromAhead->width, want->width);
        EXPECT_EQ(fromAhead->height, want->height);
        EXPECT_TRUE(fromAhead->pixels == want->pixels);
        EXPECT_TRUE(fromLater->pixels == want->pixels);
    }
}

} // namespace
