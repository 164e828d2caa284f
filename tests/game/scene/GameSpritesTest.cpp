#include "game/scene/GameSprites.h"

#include "engine/render/TextureStore.h"
#include "game/art/SpriteSheet.h"
#include "game/scene/StartUpWork.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The art drawn ahead on other threads is the art drawn in place, and it is taken once: a later
// build draws its own instead of finding the pictures already moved out.
TEST(GameSpritesTest, ArtDrawnAheadMatchesArtDrawnInPlaceAndIsTakenOnce) {
    engine::TextureStore inPlace, ahead, later;
    const GameSprites drawn = GameSprites::Build(&inPlace);
    StartUpWork work;
    work.Start();
    const GameSprites taken = GameSprites::Build(&ahead, 192.0f, &work);
    const GameSprites again = GameSprites::Build(&later, 192.0f, &work);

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

// The loading screen's pictures can come first; the full build then keeps those very sprites
// and adds only the rest, whether they were drawn ahead or in place.
TEST(GameSpritesTest, TheLoadingScreensPicturesComeFirstAndAreNotAddedTwice) {
    engine::TextureStore inPlace;
    const GameSprites drawn = GameSprites::Build(&inPlace);
    for (const bool ahead : {true, false}) {
        SCOPED_TRACE(ahead ? "drawn ahead" : "drawn in place");
        StartUpWork work;
        if (ahead) work.Start();
        engine::TextureStore store;
        const GameSprites loading = GameSprites::BuildLoading(store, 192.0f, &work);
        EXPECT_EQ(store.Count(), 2u);
        const GameSprites full = GameSprites::Build(&store, 192.0f, &work);
        EXPECT_EQ(store.Count(), inPlace.Count());
        for (const char* name : {"menu_background", "title", "item_3", "window"}) {
            SCOPED_TRACE(name);
            const engine::Image* want = inPlace.Pixels(drawn.Get(name).texture);
            const engine::Image* got = store.Pixels(full.Get(name).texture);
            ASSERT_TRUE(want && got);
            EXPECT_TRUE(got->pixels == want->pixels);
        }
        EXPECT_EQ(full.Get("title").texture, loading.Get("title").texture);
        EXPECT_EQ(full.Get("menu_background").texture, loading.Get("menu_background").texture);
    }
}

} // namespace
