// The idle hint in the running scene: when it shows, what it shows, and what keeps it away.
#include "game/board/IdleHint.h"

#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "game/board/BoardReading.h"
#include "game/board/Fruit.h"
#include "tests/game/scene/SceneFixture.h"

namespace {

// Drives the hint through the running scene. Hint() looks the component up on each call, so no
// pointer is held across a new launch.
class IdleHintTest : public SceneTest {
protected:
    IdleHint& Hint() { return *Find("Game/IdleHint")->GetComponent<IdleHint>(); }
    // Level numbers start at 1 and the list at 0. The level is unlocked in place and passed by
    // address, so the game works on its own record and not on a copy.
    void PlayLevel(int number) {
        Map& level = God().Levels()[static_cast<std::size_t>(number - 1)];
        level.Locked = false;
        God().PlayLevel(&level, false);
    }
    static constexpr int kSecond = 60;
};

TEST_F(IdleHintTest, TheBestChainPulsesAfterFiveQuietSecondsAndAPressHidesIt) {
    PlayLevel(2);
    Run(3 * kSecond); // the start delay and the fall: about two seconds of quiet so far
    BoardGrid grid;
    // The grid is read while the board is at rest. Nothing is pressed before the hint shows, so
    // the best chain of this grid is still the best one then.
    ASSERT_TRUE(ReadBoard(Board(), grid));
    EXPECT_TRUE(Hint().Hinted().empty());
    Run(4 * kSecond);
    ASSERT_FALSE(Hint().Hinted().empty());
    const ChainPlan best = FindBestChain(grid);
    ASSERT_EQ(Hint().Hinted().size(), best.cells.size());
    // Compared cell by cell, so the hint has to keep the order of the chain as well as its items.
    for (std::size_t i = 0; i < best.cells.size(); ++i)
        EXPECT_EQ(Hint().Hinted()[i].Get(),
                  Fruit::FruitMap[best.cells[i].x][best.cells[i].y].Get());

    runner->PointerDown({540, 1880}); // below the board: a press all the same
    runner->Step();
    EXPECT_TRUE(Hint().Hinted().empty());
    runner->PointerUp({540, 1880});
    Run(4 * kSecond);
    EXPECT_TRUE(Hint().Hinted().empty()) << "the five seconds start again";
    Run(2 * kSecond);
    EXPECT_FALSE(Hint().Hinted().empty());
}

TEST_F(IdleHintTest, NeverDuringThePauseTheTutorialOrWithTheSettingOff) {
    PlayLevel(2);
    Run(2 * kSecond);
    // Each quiet stretch here is eight seconds, well past the five after which the hint would
    // show.
    Board().Pause(true);
    Run(8 * kSecond);
    EXPECT_TRUE(Hint().Hinted().empty()) << "paused";
    Board().Pause(false);

    IdleHint::SwitchOn(false);
    Run(8 * kSecond);
    EXPECT_TRUE(Hint().Hinted().empty()) << "switched off";
    EXPECT_EQ(engine::Prefs::GetInt(IdleHint::kKey, 1), 0) << "kept in the preference store";
    // Switched on again, or the tutorial case below would pass because of the setting.
    IdleHint::SwitchOn(true);

    PlayLevel(1); // the tutorial waits for a press
    Run(8 * kSecond);
    // Without the tutorial on screen the next check would prove nothing about it.
    ASSERT_TRUE(Shown(Board().Tutorial));
    EXPECT_TRUE(Hint().Hinted().empty()) << "under the tutorial";
}

TEST_F(IdleHintTest, TheSettingsSwitchShowsAndStoresTheChoice) {
    Tap("UI/MenuMain/Settings");
    auto* toggle = Find("UI/MenuSettings/HintToggle")->GetComponent<engine::Toggle>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->IsOn()) << "on by default";
    Tap("UI/MenuSettings/HintToggle");
    EXPECT_FALSE(IdleHint::SwitchedOn());
    Launch();
    // The launch builds the scene anew, so the toggle is found again instead of using the earlier
    // pointer.
    Tap("UI/MenuMain/Settings");
    EXPECT_FALSE(Find("UI/MenuSettings/HintToggle")->GetComponent<engine::Toggle>()->IsOn());
}

} // namespace
