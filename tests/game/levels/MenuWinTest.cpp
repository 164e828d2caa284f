// The result window: game over at once, a win counted up with its stars and their sounds.
#include "tests/game/levels/MenuFixture.h"

#include <map>

using menutest::MenuScene;

namespace {

struct CountUp {
    std::vector<int> values;   // every value shown, in order, each change once
    std::map<int, int> starAt; // star index -> value shown when it came on
    double seconds = 0;        // from the set-up to the last value
};

/// Opens the win window as the board does, then steps small frames until the count is over.
CountUp RunWin(MenuScene& s, int score, int stars, Map* level, Map* next) {
    s.god->MenuWin->SetActive(true);
    s.winWindow->SetUpWinWindow(score, stars, level, next, true);
    CountUp out;
    const double dt = 0.002;
    std::string last = s.win.current->GetText();
    double lastChange = 0;
    for (double t = dt; t < 3.0; t += dt) {
        s.Step(1, dt);
        const std::string now = s.win.current->GetText();
        if (now != last) {
            out.values.push_back(std::stoi(now));
            last = now;
            lastChange = t;
        }
        for (int k = 0; k < 3; ++k)
            if (s.win.stars[k]->ActiveSelf() && !out.starAt.count(k))
                out.starAt[k] = std::stoi(now);
    }
    out.seconds = lastChange;
    return out;
}

TEST(MenuWin, GameOverShowsEverythingAtOnceWithItsSound) {
    MenuScene s({});
    Map* level = s.god->GetLevel(7);
    level->TargetScore = 2300;
    s.god->MenuGameOver->SetActive(true);
    s.gameOverWindow->SetUpWinWindow(1234, 0, level, nullptr, false);
    EXPECT_EQ(s.gameOver.level->GetText(), "7");
    EXPECT_EQ(s.gameOver.best->GetText(), "0");
    EXPECT_EQ(s.gameOver.target->GetText(), "2300");
    EXPECT_EQ(s.gameOver.current->GetText(), "1234");
    s.Step(120);
    EXPECT_EQ(s.gameOver.current->GetText(), "1234");
    for (auto* star : s.gameOver.stars)
        EXPECT_FALSE(star->ActiveSelf());
    EXPECT_EQ(s.Effects(), std::vector<std::string>{"gameOver"});
}

TEST(MenuWin, AWinWithNoStarsShowsTheScoreAtOnceAndIsSilent) {
    MenuScene s({});
    s.god->MenuWin->SetActive(true);
    s.winWindow->SetUpWinWindow(900, 0, s.god->GetLevel(1), s.god->GetLevel(2), true);
    EXPECT_EQ(s.win.current->GetText(), "900");
    s.Step(120);
    EXPECT_EQ(s.win.current->GetText(), "900");
    for (auto* star : s.win.stars)
        EXPECT_FALSE(star->ActiveSelf());
    EXPECT_TRUE(s.Effects().empty());
}

TEST(MenuWin, TheCountUpShowsEachStepAndThePopsStarsOnTheirThresholds) {
    const struct {
        int score, stars, step;
        std::vector<int> starValues;
        double timeWait;
    } cases[] = {
        {3000, 1, 150, {2700}, 0.025},
        {4700, 3, 235, {1410, 3055, 4230}, 0.06},
        {4010, 2, 200, {2000, 3800}, 0.04},
        // The largest score: the counter and the two-thirds threshold stay in range.
        {2147483647, 3, 107374182, {644245092, 1395864366, 2040109458}, 0.06},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("score " + std::to_string(c.score));
        MenuScene s({});
        Map* level = s.god->GetLevel(4);
        level->HightScore = c.score;
        level->TargetScore = 2500;
        const CountUp run = RunWin(s, c.score, c.stars, level, s.god->GetLevel(5));
        EXPECT_EQ(s.win.level->GetText(), "4");
        EXPECT_EQ(s.win.best->GetText(), std::to_string(c.score));
        EXPECT_EQ(s.win.target->GetText(), "2500");

        // 0, step, ..., 20 x step, then the exact score (the same value twice when it divides).
        std::vector<int> expected;
        for (int k = 0; k <= 20; ++k)
            expected.push_back(k * c.step);
        if (c.score != 20 * c.step) expected.push_back(c.score);
        EXPECT_EQ(run.values, expected);
        // Three waits of 0.1 s, then one wait per step up to the last change of the text.
        const int waits = static_cast<int>(expected.size()) - 1;
        // Each wait may end up to one 2 ms frame late.
        EXPECT_NEAR(run.seconds, 0.3 + waits * c.timeWait, 0.002 * (waits + 3) + 0.001);

        ASSERT_EQ(run.starAt.size(), c.starValues.size());
        for (std::size_t k = 0; k < c.starValues.size(); ++k)
            EXPECT_EQ(run.starAt.at(static_cast<int>(k)), c.starValues[k]) << "star " << k + 1;
        for (std::size_t k = c.starValues.size(); k < 3; ++k)
            EXPECT_FALSE(s.win.stars[k]->ActiveSelf());

        std::vector<std::string> sounds{"complete"};
        for (std::size_t k = 0; k < c.starValues.size(); ++k)
            sounds.push_back("star" + std::to_string(k));
        EXPECT_EQ(s.Effects(), sounds);
    }
}

TEST(MenuWin, TheNextButtonDuringTheCountStartsTheNextLevelAndEndsTheCount) {
    MenuScene s({});
    Map* level = s.god->GetLevel(1);
    Map* next = s.god->GetLevel(2);
    next->Locked = false; // as the board leaves it after the win
    s.god->MenuWin->SetActive(true);
    s.winWindow->SetUpWinWindow(4700, 3, level, next, true);
    ASSERT_TRUE(s.win.next->ActiveSelf());
    s.Step(30); // half a second: in the middle of the count
    const std::string shown = s.win.current->GetText();
    ASSERT_NE(shown, "0");
    ASSERT_NE(shown, "4700");

    s.win.next->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(s.board->CurrentLevel(), next);
    EXPECT_FALSE(s.Active(s.god->MenuWin));
    EXPECT_TRUE(s.Active(s.god->Game));
    EXPECT_EQ(s.god->StartCountValue, 1);

    const auto effects = s.Effects();
    s.Step(120);
    EXPECT_EQ(s.win.current->GetText(), shown);
    EXPECT_EQ(s.Effects(), effects);
}

TEST(MenuWin, RestartPlaysTheSameLevelAgain) {
    MenuScene s({});
    Map* level = s.god->GetLevel(1);
    s.god->MenuWin->SetActive(true);
    s.winWindow->SetUpWinWindow(3000, 1, level, s.god->GetLevel(2), true);
    s.winWindow->UiButtonRestart();
    EXPECT_EQ(s.board->CurrentLevel(), level);
    EXPECT_TRUE(s.Active(s.god->Game));
}

TEST(MenuWin, WinningTheLastLevelShowsNoNextButtonAndNextDoesNothing) {
    MenuScene s({});
    Map* last = s.god->GetLevel(500);
    last->Locked = false;
    const CountUp run = RunWin(s, 3000, 1, last, nullptr);
    EXPECT_EQ(run.values.back(), 3000);
    EXPECT_FALSE(s.win.next->ActiveSelf());
    s.winWindow->UiButtonNext();
    EXPECT_TRUE(s.Active(s.god->MenuWin));
    EXPECT_FALSE(s.Active(s.god->Game));
    EXPECT_EQ(s.god->StartCountValue, 0);

    // The next win on another level brings the button back.
    s.winWindow->SetUpWinWindow(3000, 1, s.god->GetLevel(1), s.god->GetLevel(2), true);
    EXPECT_TRUE(s.win.next->ActiveSelf());
}

} // namespace
