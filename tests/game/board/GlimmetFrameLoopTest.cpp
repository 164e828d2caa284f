#include "engine/audio/NullMixer.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiImage.h"
#include "game/board/Fruit.h"
#include "game/board/ScoreBar.h"
#include "game/levels/MapInf.h"
#include "tests/game/scene/SceneFixture.h"

namespace {

class FrameLoopTest : public SceneTest {
protected:
    /// Opens level 2 through the menus (unlocked for the test) and waits for play to begin.
    void PlayLevelTwo(int target = 1500, float seconds = 60) {
        Map& two = God().Levels()[1];
        God().Levels()[0].Win = true;
        two.Locked = false;
        two.TargetScore = target;
        two.LimitTime = seconds;
        Tap("UI/MenuMain/Play");
        Tap(LevelButton(2));
        ASSERT_TRUE(Shown(God().Game));
        Run(61);
        ASSERT_TRUE(Board().LevelStarted());
    }
    /// A press and release on empty space below the board: an empty chain, then the star check.
    void ReleaseOnNothing() {
        runner->PointerDown({540, 1880});
        runner->Step();
        runner->PointerUp({540, 1880});
        runner->Step();
    }
    int StarsShown() { return Shown(Board().Star1) + Shown(Board().Star2) + Shown(Board().Star3); }
    int StarSounds() {
        int n = 0;
        for (const auto& r : E().Service<engine::NullMixer>()->History())
            n += r.ClipName() == "getStarIngr";
        return n;
    }
};

TEST_F(FrameLoopTest, StarsFollowTheThresholdsAndNeverGoBack) {
    PlayLevelTwo(1500);
    const struct {
        int score;
        int stars;
    } steps[] = {{1499, 0}, {1500, 1}, {2024, 1}, {2025, 2}, {2624, 2}, {2625, 3}, {100, 3}};
    int sounds = 0;
    for (auto [score, stars] : steps) {
        Board().AddScore(score - Board().CurrentScore());
        ASSERT_EQ(Board().CurrentScore(), score);
        ReleaseOnNothing();
        EXPECT_EQ(Board().CurrentStars(), stars) << score;
        EXPECT_EQ(StarsShown(), stars) << score;
        sounds += score == 1500 || score == 2025 || score == 2625;
        EXPECT_EQ(StarSounds(), sounds) << score;
    }
}

// The bar under the target fills to the three-star score; its marks sit at the thresholds the
// board tests and light with the stars it awards (a falling score keeps them lit).
TEST_F(FrameLoopTest, TheScoreBarsMarksFollowTheStarThresholds) {
    PlayLevelTwo(1500);
    engine::Object* root = Find("UI/PanelTop/ScoreBar");
    ASSERT_NE(root, nullptr);
    const ScoreBar* bar = root->GetComponent<ScoreBar>();
    ASSERT_NE(bar, nullptr);
    runner->Step();
    const float marks[] = {1500.0f / 2625.0f, 2025.0f / 2625.0f, 1.0f};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(bar->Marks[i]->Owner().LocalPosition().x, (marks[i] - 0.5f) * bar->Width, 0.01f)
            << i;
    EXPECT_FLOAT_EQ(bar->Fill->fillAmount, 0.0f);
    const struct {
        int score;
        int lit;
    } steps[] = {{1499, 0}, {1500, 1}, {2024, 1}, {2025, 2}, {2624, 2}, {2625, 3}, {100, 3}};
    for (auto [score, lit] : steps) {
        Board().AddScore(score - Board().CurrentScore());
        ReleaseOnNothing();
        runner->Step();
        ASSERT_EQ(Board().CurrentStars(), lit) << score;
        const float fill = bar->Fill->fillAmount;
        EXPECT_FLOAT_EQ(fill, std::min(1.0f, score / 2625.0f)) << score;
        for (int i = 0; i < 3; ++i) {
            const bool shownLit = bar->Marks[i]->color == bar->Lit;
            EXPECT_EQ(shownLit, i < lit) << score << ", mark " << i;
            if (score != 100) {
                EXPECT_EQ(fill >= marks[i], i < lit) << score << ", mark " << i;
            }
        }
    }
}

TEST_F(FrameLoopTest, TheTimeBarShowsThePreviousFramesFraction) {
    Map& two = God().Levels()[1];
    God().Levels()[0].Win = true;
    two.Locked = false;
    two.LimitTime = 10;
    Tap("UI/MenuMain/Play");
    Tap(LevelButton(2));
    while (!Board().LevelStarted())
        runner->Step();
    runner->Step(); // the first playing frame
    EXPECT_FLOAT_EQ(Board().TimeBar->fillAmount, 1.0f);
    const float left = Board().Countdown();
    runner->Step();
    EXPECT_FLOAT_EQ(Board().TimeBar->fillAmount, left / 10.0f);
}

// The game-over window opens at time-out, under fingers still playing: for its first 0.35 s
// a tap on its Try again does nothing; after that it restarts the level.
TEST_F(FrameLoopTest, TheGameOverWindowTakesNoTapInItsFirstMoments) {
    PlayLevelTwo(1500, 1);
    while (!Shown(God().MenuGameOver))
        runner->Step();
    engine::Object* again = Find("UI/MenuGameOver/Restart");
    ASSERT_NE(again, nullptr);
    Run(12); // 0.2 s, as the window grows into place
    Tap(again);
    EXPECT_TRUE(Shown(God().MenuGameOver)) << "a tap 0.25 s after it opened";
    Run(10);
    Tap(again);
    EXPECT_FALSE(Shown(God().MenuGameOver));
    EXPECT_FALSE(Board().LevelStarted()) << "the level starts again";
}

TEST_F(FrameLoopTest, TimeRunningOutWhileAChainIsHeldDropsTheChain) {
    PlayLevelTwo(1500, 2);
    Fruit* item = Fruit::FruitMap[3][3].Get();
    ASSERT_NE(item, nullptr);
    runner->PointerDown(engine::Camera::Main()->WorldToScreen(item->Owner().Position().XY()));
    Run(3 * 60); // held until after the time is up
    EXPECT_TRUE(Shown(God().MenuGameOver));
    EXPECT_EQ(Board().CurrentScore(), 0);
    EXPECT_TRUE(Board().ConnectorLines().empty());
    runner->PointerUp({540, 1880});
    Run(2);
    EXPECT_EQ(Board().CurrentScore(), 0) << "the release after the end scores nothing";
}

TEST_F(FrameLoopTest, LosingTheFocusPausesUntilThePlayerResumes) {
    PlayLevelTwo();
    E().SendFocus(false);
    EXPECT_TRUE(Board().IsPaused());
    EXPECT_TRUE(Shown(Board().PauseUI));
    E().SendFocus(true);
    Run(30);
    EXPECT_TRUE(Board().IsPaused());
    Tap("UI/MenuPause/Resume");
    EXPECT_FALSE(Board().IsPaused());
    E().SendPause(true);
    EXPECT_TRUE(Board().IsPaused());
}

TEST_F(FrameLoopTest, AWeakerSecondWinKeepsTheBest) {
    Map& two = God().Levels()[1];
    two.Win = true;
    two.Stars = 3;
    two.HightScore = 5000;
    God().MaxWinLevel = 10;
    PlayLevelTwo(0, 2);
    Run(2 * 60);
    ASSERT_TRUE(Shown(God().MenuWin));
    EXPECT_EQ(two.Stars, 3);
    EXPECT_EQ(two.HightScore, 5000);
    EXPECT_EQ(God().MaxWinLevel, 10);
}

} // namespace
