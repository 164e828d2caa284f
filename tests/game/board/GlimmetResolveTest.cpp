/*
 * Hands finished chains to the board through GlimmetScriptProbe::Destroy and checks the score,
 * sounds, boosters and grid that result. The fixture starts and paints a level for each test; a
 * test then sets ItemType on chosen cells, passes a chain in order and reads the outcome. Scores
 * and refilled cells are read without a Step in between, so resolving has to be complete when
 * Destroy returns. The ice effect's child object is different: it is gone after the next Step.
 */
#include "BoardFixture.h"

#include <map>

using boosterItemTypes::Bomb, boosterItemTypes::Cross, boosterItemTypes::Freeze,
    boosterItemTypes::None, boosterItemTypes::StripeHorizontal;

namespace {

class ResolveTest : public BoardTest {
protected:
    void SetUp() override {
        Start();
        PaintCheckerboard();
    }
    std::vector<engine::Ref<Fruit>> Cells(std::initializer_list<std::pair<int, int>> cells) {
        std::vector<engine::Ref<Fruit>> out;
        for (auto [x, y] : cells)
            out.emplace_back(At(x, y));
        return out;
    }
    // Walks the grid row by row, x being i % 7 and y being i / 7: nine items are the whole of row
    // 0 plus (0,1) and (1,1). n has to stay within the 49 cells.
    std::vector<engine::Ref<Fruit>> FirstItems(int n) {
        std::vector<engine::Ref<Fruit>> out;
        for (int i = 0; i < n; ++i)
            out.emplace_back(At(i % 7, i / 7));
        return out;
    }
    // Counts what sits in the cells at this moment, so each cell has to hold an item when it is
    // called.
    std::map<boosterItemTypes, int> Kinds() const {
        std::map<boosterItemTypes, int> k;
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 7; ++y)
                ++k[At(x, y)->ItemType];
        return k;
    }
    // survivors[x] lists the items column x keeps, by rising y. They have to close up from y 0
    // without changing places; what fills the cells above them is not compared. A failed ASSERT_NE
    // leaves this helper but not the test that called it.
    void ExpectFullGridInOrder(const std::vector<std::vector<Fruit*>>& survivors) {
        for (int x = 0; x < 7; ++x) {
            for (int y = 0; y < 7; ++y) {
                Fruit* f = At(x, y);
                ASSERT_NE(f, nullptr);
                EXPECT_FALSE(f->IsDestroing());
                EXPECT_EQ(f->X, x);
                EXPECT_EQ(f->Y, y);
            }
            const auto& col = survivors[static_cast<std::size_t>(x)];
            for (std::size_t i = 0; i < col.size(); ++i)
                EXPECT_EQ(At(x, static_cast<int>(i)), col[i]);
        }
    }
};

TEST_F(ResolveTest, ScoreAndBoosterByChainLength) {
    struct Case {
        int n;
        int delta;
        int score;
        boosterItemTypes booster; // None: no booster item
        const char* boosterSound;
    };
    // Chains of 3 and 5 score 10 an item. From 6 on an item scores 20 and the booster adds a
    // bonus: 6 * 20 + 100 = 220, 9 * 20 + 200 = 380, 12 * 20 + 300 = 540. The rows for 5, 6, 8 and
    // 9 sit on both sides of a step.
    const Case cases[] = {{3, 10, 30, None, ""},
                          {5, 10, 50, None, ""},
                          {6, 20, 220, Bomb, "appearPackage"},
                          {8, 20, 260, Bomb, "appearPackage"},
                          {9, 20, 380, StripeHorizontal, "appearStipedColorBomb"},
                          {12, 20, 540, Cross, "appearStipedColorBomb"}};
    for (const Case& c : cases) {
        board->StartLevel(&level);
        Step(90); // the items land (their landing sounds fill the limiter), then it drains
        // StartLevel puts new items on the board, so the painting is repeated in each round.
        PaintCheckerboard();
        NewSounds();
        GlimmetScriptProbe::Destroy(*board, FirstItems(c.n));
        const auto sounds = NewSounds();
        EXPECT_EQ(Count(sounds, "itemDestroy"), 1) << c.n;
        EXPECT_EQ(Count(sounds, "wrongMatch"), 0) << c.n;
        if (*c.boosterSound) {
            EXPECT_EQ(Count(sounds, c.boosterSound), 1) << c.n;
        }
        EXPECT_EQ(board->DeltaScore(), c.delta) << c.n;
        EXPECT_EQ(board->CurrentScore(), c.score) << c.n;
        auto kinds = Kinds();
        const int stripes = kinds[StripeHorizontal] + kinds[boosterItemTypes::StripeVertical];
        EXPECT_EQ(kinds[Bomb], c.booster == Bomb ? 1 : 0) << c.n;
        EXPECT_EQ(stripes, c.booster == StripeHorizontal ? 1 : 0) << c.n;
        EXPECT_EQ(kinds[Cross], c.booster == Cross ? 1 : 0) << c.n;
    }
}

TEST_F(ResolveTest, ShortChainsLoseOrKeepTheirItems) {
    // One tap: nothing destroyed, unselected.
    engine::Ref<Fruit> tapped = At(3, 3);
    // Selected by hand, so that the check below shows the release cleared it.
    tapped->IsSelected(true);
    NewSounds();
    GlimmetScriptProbe::Destroy(*board, {tapped});
    EXPECT_EQ(NewSounds(), (std::vector<std::string>{"wrongMatch"}));
    EXPECT_EQ(board->DeltaScore(), -5);
    EXPECT_FALSE(tapped->IsDestroing());
    EXPECT_FALSE(tapped->IsSelected());
    EXPECT_EQ(board->CurrentScore(), 0);
    // Two ordinary items at score 0: destroyed, the score stays at 0.
    auto pair = Cells({{0, 0}, {1, 1}});
    GlimmetScriptProbe::Destroy(*board, pair);
    EXPECT_TRUE(pair[0]->IsDestroing());
    EXPECT_EQ(board->CurrentScore(), 0);
    // Two with a bomb: nothing destroyed.
    At(5, 5)->ItemType = Bomb;
    // The pair destroyed above was in columns 0 and 1, so column 5 still stands as it was.
    auto withBomb = Cells({{5, 5}, {5, 6}});
    GlimmetScriptProbe::Destroy(*board, withBomb);
    EXPECT_FALSE(withBomb[0]->IsDestroing());
    EXPECT_FALSE(withBomb[1]->IsDestroing());
    // An empty release changes nothing and is silent.
    NewSounds();
    GlimmetScriptProbe::Destroy(*board, {});
    EXPECT_TRUE(NewSounds().empty());
    EXPECT_EQ(board->DeltaScore(), -5);
}

// Hits are counted, not distinct items: eight items are involved, but (5,3) is hit twice, which
// makes 90 points instead of 80.
TEST_F(ResolveTest, AnItemReachedByAStripeAndThenByTheChainScoresTwice) {
    At(3, 3)->ItemType = StripeHorizontal;
    // Chain: an item in another row, the stripe, an item in the stripe's row.
    GlimmetScriptProbe::Destroy(*board, Cells({{0, 6}, {3, 3}, {5, 3}}));
    // (0,6) + stripe + 6 others of row 3 + (5,3) once more.
    EXPECT_EQ(board->CurrentScore(), 10 * (1 + 1 + 6 + 1));
}

// The three by three block around (0,0) is cut to the four cells whose x and y are 0 or 1. The
// other two chain items lie outside it, so six hits at 10 give 60.
TEST_F(ResolveTest, BombInACornerReachesOnlyTheCellsInside) {
    At(0, 0)->ItemType = Bomb;
    GlimmetScriptProbe::Destroy(*board, Cells({{0, 0}, {6, 6}, {6, 5}}));
    EXPECT_EQ(board->CurrentScore(), 10 * (4 + 2));
}

TEST_F(ResolveTest, BlastsSetOffTheSpecialsTheyReachDepthFirst) {
    At(0, 3)->ItemType = StripeHorizontal; // row 3 ...
    At(3, 3)->ItemType = Bomb;             // ... holds a bomb, whose block ...
    At(4, 4)->ItemType = Cross;            // ... holds a cross: row 4 and column 4
    // Gathered before Destroy rearranges the grid. Column 2 loses y 2, 3 and 4, so its items from
    // y 0, 1, 5 and 6 are expected at 0 to 3; column 4 keeps none.
    std::vector<std::vector<Fruit*>> survivors(7);
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 7; ++y) {
            const bool hit = y == 3 || y == 4 || x == 4 || (x >= 2 && x <= 4 && y >= 2 && y <= 4) ||
                             (y == 6 && x <= 1);
            if (!hit) survivors[static_cast<std::size_t>(x)].push_back(At(x, y));
        }
    GlimmetScriptProbe::Destroy(*board, Cells({{0, 3}, {0, 6}, {1, 6}}));
    // 7 + 7 (rows 3, 4) + 5 more of column 4 + (2,2), (3,2) + the two chain items.
    EXPECT_EQ(board->CurrentScore(), 10 * 23);
    ExpectFullGridInOrder(survivors);
}

TEST_F(ResolveTest, IceInAChainOnlyBreaks) {
    Fruit* ice = At(2, 2);
    ice->ItemType = Freeze;
    GlimmetScriptProbe::SpawnEffect(*board, ice);
    ASSERT_EQ(ice->PlaceOfIce->ChildCount(), 1);
    ice->IsSelected(true);
    NewSounds();
    // The other two items are in column 5, so nothing falls in the ice's column. They score 10
    // each, the rate for a chain of three, and the ice adds nothing.
    GlimmetScriptProbe::Destroy(*board, Cells({{2, 2}, {5, 5}, {5, 6}}));
    EXPECT_EQ(Count(NewSounds(), "block_destroy"), 1);
    EXPECT_EQ(ice->ItemType, None);
    EXPECT_FALSE(ice->IsDestroing());
    EXPECT_FALSE(ice->IsSelected());
    EXPECT_EQ(board->CurrentScore(), 20);
    Step();
    EXPECT_EQ(ice->PlaceOfIce->ChildCount(), 0);
    EXPECT_EQ(At(2, 2), ice);
}

TEST_F(ResolveTest, ABoosterWithNoOrdinaryItemLeftStillScores) {
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 7; ++y)
            At(x, y)->ItemType = Freeze;
    auto chain = FirstItems(6);
    for (auto& f : chain)
        f->ItemType = None;
    // The six chain items are the only ordinary ones, so no item is left to turn into the bomb.
    // The bonus of 100 is paid all the same.
    GlimmetScriptProbe::Destroy(*board, chain);
    EXPECT_EQ(board->CurrentScore(), 6 * 20 + 100);
    EXPECT_EQ(Kinds()[Bomb], 0);
}

} // namespace
