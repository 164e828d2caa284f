// The top panel's readouts in the running scene: the seconds left, and the preview of a chain
// drawn with the pointer.
#include "SceneFixture.h"
#include "engine/render/Camera.h"
#include "engine/ui/DisintegrateImage.h"
#include "engine/ui/Text.h"
#include "game/board/Fruit.h"
#include "game/board/TimeLeftLabel.h"

#include <cmath>

namespace {

class PanelReadoutsTest : public SceneTest {
protected:
    void PlayLevelTwo() {
        Map& two = God().Levels()[1];
        // Unlocks the level through a reference into the list, so the change holds for the level
        // passed to PlayLevel.
        two.Locked = false;
        God().PlayLevel(&two, false);
        Run(150);
        ASSERT_TRUE(Board().LevelStarted());
    }
    engine::Text* TextAt(const std::string& path) {
        engine::Object* o = Find(path);
        // Find has already recorded a failure for a missing path; passing null on lets the test's
        // own assertion stop it before any use.
        return o ? o->GetComponent<engine::Text>() : nullptr;
    }
    // The map is indexed by column, then row, with row 0 at the bottom. The cell must hold an
    // item, as its position is read without a check.
    engine::Vec2 At(int x, int y) {
        return engine::Camera::Main()->WorldToScreen(
            Fruit::FruitMap[x][y]->Owner().Position().XY());
    }
    /// Presses on the bottom row's first `n` items (made one plain colour) and slides over them.
    void DrawAlongTheBottom(int n) {
        // Colours all seven cells whatever `n` is, so the chain's length depends only on how far
        // the pointer slides.
        for (int x = 0; x < 7; ++x) {
            Fruit::FruitMap[x][0]->ColorId = Fruit::FruitMap[0][0]->ColorId;
            Fruit::FruitMap[x][0]->ItemType = boosterItemTypes::None;
        }
        runner->PointerDown(At(0, 0));
        runner->Step();
        // Steps a frame after every move so that each item is seen under the pointer in turn. The
        // first move stays on the pressed item. The pointer is still down on return, so the caller
        // decides when to release.
        for (int x = 0; x < n; ++x) {
            runner->PointerMove(At(x, 0));
            runner->Step();
        }
        runner->Step();
    }
};

TEST_F(PanelReadoutsTest, TheTimeLeftShowsBesideTheBarAsAClock) {
    PlayLevelTwo();
    engine::Text* seconds = TextAt("UI/PanelTop/SecondsLeft");
    ASSERT_NE(seconds, nullptr);
    const auto clock = [&] {
        // Rounds up, so 59.2 seconds left reads as 60 and shows "1:00", and zero appears only when
        // the time is really out.
        return TimeLeftLabel::Clock(static_cast<int>(std::ceil(Board().Countdown())));
    };
    EXPECT_EQ(seconds->GetText(), clock());
    Run(120);
    EXPECT_EQ(seconds->GetText(), clock());
    // Negative time is held at zero, seconds are padded to two digits and minutes are not: 1059 =
    // 17 * 60 + 39.
    for (auto [value, shown] : {std::pair{0, "0:00"},
                                {-3, "0:00"},
                                {9, "0:09"},
                                {60, "1:00"},
                                {63, "1:03"},
                                {1059, "17:39"}})
        EXPECT_EQ(TimeLeftLabel::Clock(value), shown) << value;
}

TEST_F(PanelReadoutsTest, ThePreviewShowsWhileTheChainIsDrawn) {
    PlayLevelTwo();
    Board().AddScore(100);
    engine::Text* points = TextAt("UI/PanelTop/ChainPreview/Points");
    engine::Text* bonus = TextAt("UI/PanelTop/ChainPreview/Bonus");
    engine::Object* booster = Find("UI/PanelTop/ChainPreview/BoosterItem");
    ASSERT_TRUE(points && bonus && booster);
    EXPECT_FALSE(points->Owner().ActiveSelf()) << "no chain, no preview";

    DrawAlongTheBottom(6);
    EXPECT_TRUE(points->Owner().ActiveSelf());
    EXPECT_EQ(points->GetText(), "+220");
    EXPECT_EQ(bonus->GetText(), "+100");
    EXPECT_TRUE(booster->ActiveSelf());
    // Read while the pointer is still down, so the difference below is what the release alone
    // adds, and it must equal the previewed 220.
    const int before = Board().CurrentScore();
    runner->PointerUp(At(5, 0));
    runner->Step();
    EXPECT_EQ(Board().CurrentScore() - before, 220);
    EXPECT_FALSE(points->Owner().ActiveSelf()) << "released: gone";
    // The next drawing reads the whole bottom row again, so the board gets time to settle after
    // the first chain.
    Run(90);

    DrawAlongTheBottom(2);
    // The sign is the typographic minus, U+2212; a plain hyphen would not compare equal.
    EXPECT_EQ(points->GetText(), "\u221210");
    EXPECT_GT(points->color.r, 0.9f);
    EXPECT_LT(points->color.g, 0.5f) << "a loss shows red";
    EXPECT_FALSE(bonus->Owner().ActiveSelf());
    EXPECT_FALSE(booster->ActiveSelf());
}

} // namespace

namespace {

TEST_F(PanelReadoutsTest, AnEarnedStarMaterialisesWithAFreshPatternEachTime) {
    Map& two = God().Levels()[1];
    two.Locked = false;
    two.TargetScore = 100;
    God().PlayLevel(&two, false);
    Run(150);
    auto* look = Board().Star1->GetComponent<engine::DisintegrateImage>();
    ASSERT_NE(look, nullptr);
    float lastSeed = -1;
    for (int shown = 0; shown < 2; ++shown) {
        // Switching off first makes the next call a real change from hidden to shown, even if the
        // star was already active.
        Board().Star1->SetActive(false);
        Board().Star1->SetActive(true);
        EXPECT_FLOAT_EQ(look->amount, 1.0f) << "appears from fully broken";
        EXPECT_NE(look->seed, lastSeed) << "a new pattern";
        lastSeed = look->seed;
        Run(12);
        EXPECT_GT(look->amount, 0.2f);
        EXPECT_LT(look->amount, 0.8f) << "on its way";
        Run(30);
        EXPECT_EQ(look->amount, 0.0f) << "whole after about half a second";
    }
}

} // namespace
