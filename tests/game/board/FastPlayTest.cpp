// The board under fast and paused play, driven through the frame loop with pointer and key events:
// items that are going, chains that overlap in time, a pause in the middle of a chain.
#include "BoardFixture.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

class FastPlayTest : public BoardTest {
protected:
    void SetUp() override {
        Start();
        ASSERT_TRUE(board->LevelStarted());
        PaintCheckerboard();
    }
    engine::Vec2 At(const engine::Ref<Fruit>& f) const { return ScreenOf(f.Get()).XY(); }
    void Press(const engine::Ref<Fruit>& f) {
        engine.GetInput().QueuePointerDown(At(f));
        Step();
    }
    void Slide(const engine::Ref<Fruit>& f) {
        engine.GetInput().QueuePointerMove(At(f));
        Step();
    }
    void Release() {
        engine.GetInput().QueuePointerUp(engine.GetInput().PointerPosition());
        Step();
    }
    void BackKey() {
        engine.GetInput().QueueKeyDown(engine::Key::Escape);
        Step();
    }
    void LoseFocus() {
        engine.SendFocus(false);
        Step();
    }
    /// Presses the first item, slides over the others, releases.
    void Draw(const std::vector<engine::Ref<Fruit>>& chain) {
        Press(chain.front());
        for (std::size_t i = 1; i < chain.size(); ++i)
            Slide(chain[i]);
        Release();
    }
    /// Cells of column x from row 0 up, painted in one colour that no neighbour has.
    std::vector<engine::Ref<Fruit>> PaintColumn(int x, int rows, int colour = 6) {
        std::vector<engine::Ref<Fruit>> out;
        for (int y = 0; y < rows; ++y) {
            BoardTest::At(x, y)->ColorId = colour;
            out.emplace_back(BoardTest::At(x, y));
        }
        return out;
    }
    void ExpectEveryItemInItsRow(const std::string& what) {
        const auto& columns = board->ColumnPositions();
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 7; ++y) {
                const engine::Vec3 p = BoardTest::At(x, y)->Owner().LocalPosition();
                EXPECT_NEAR(p.x, columns[static_cast<std::size_t>(x)], 0.02f)
                    << what << ": cell " << x << "," << y;
                EXPECT_NEAR(p.y, BoardLayout::RestLocalY(y), 0.05f)
                    << what << ": cell " << x << "," << y;
            }
    }
    int Count(boosterItemTypes kind) const {
        int n = 0;
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 7; ++y)
                n += BoardTest::At(x, y)->ItemType == kind;
        return n;
    }
};

TEST_F(FastPlayTest, ItemsThatAreGoingCannotBeChainedAgain) {
    const struct {
        int length;
        int score;
        int bombs;
    } cases[] = {{3, 30, 0}, {6, 220, 1}};
    for (auto [length, score, bombs] : cases) {
        Start();
        PaintCheckerboard();
        const auto chain = PaintColumn(3, length);
        Draw(chain);
        ASSERT_EQ(board->CurrentScore(), score) << length;
        ASSERT_TRUE(chain.front()) << "still shrinking";
        Draw(chain); // the same items, drawn again before they are gone
        EXPECT_EQ(board->CurrentScore(), score) << length;
        EXPECT_EQ(Count(boosterItemTypes::Bomb), bombs) << length;
    }
}

TEST_F(FastPlayTest, PressingAGoingItemThenReleasingWhilePausedDoesNotCrashOnResume) {
    const auto chain = PaintColumn(3, 3);
    Draw(chain);
    Press(chain[1]); // shrinking
    BackKey();
    ASSERT_TRUE(board->IsPaused());
    Release(); // not seen while paused
    Step(20);  // the pressed item is gone
    ASSERT_FALSE(chain[1]);
    BackKey();
    ASSERT_FALSE(board->IsPaused());
    engine::Ref<Fruit> any = BoardTest::At(0, 6);
    Press(any);
    ASSERT_EQ(board->ListOfSelectedFruits.size(), 1u);
    EXPECT_EQ(board->ListOfSelectedFruits.front(), any);
    EXPECT_TRUE(any->IsSelected());
}

TEST_F(FastPlayTest, AChainHeldWhenTheBoardPausesIsDropped) {
    for (const char* how : {"back key", "focus lost"}) {
        Start();
        PaintCheckerboard();
        const auto first = PaintColumn(1, 3, 6);
        const auto second = PaintColumn(5, 3, 7);
        Press(first[0]);
        Slide(first[1]);
        Slide(first[2]);
        ASSERT_EQ(board->ListOfSelectedFruits.size(), 3u);
        if (how == std::string("back key"))
            BackKey();
        else
            LoseFocus();
        ASSERT_TRUE(board->IsPaused()) << how;
        EXPECT_TRUE(board->ListOfSelectedFruits.empty()) << how;
        EXPECT_TRUE(board->ConnectorLines().empty()) << how;
        for (const auto& f : first)
            EXPECT_FALSE(f->IsSelected()) << how;
        Release(); // while paused
        BackKey();
        ASSERT_FALSE(board->IsPaused()) << how;
        Draw(second);
        EXPECT_EQ(board->CurrentScore(), 30) << how << ": only the second chain counts";
        EXPECT_EQ(Count(boosterItemTypes::Bomb), 0) << how;
        for (const auto& f : first)
            EXPECT_TRUE(f && !f->IsDestroing()) << how;
    }
}

// Chains in one column in quick succession, the later ones while the refills of the earlier ones
// are still falling (in an edge column the refills go high beside the wall).
TEST_F(FastPlayTest, QuickChainsInOneColumnLeaveEveryItemInItsRow) {
    const struct {
        int column, chains, gap;
    } cases[] = {{3, 2, 6},  {3, 2, 9}, {3, 2, 12}, {3, 2, 15},
                 {3, 2, 18}, {3, 4, 2}, {0, 4, 2},  {6, 4, 2}};
    for (auto [column, chains, gap] : cases) {
        Start();
        PaintCheckerboard();
        for (int k = 0; k < chains; ++k) {
            // The lowest three of the column, wherever they are on screen by now.
            Draw(PaintColumn(column, 3, 6 + k % 2));
            Step(gap - 1);
        }
        Step(120);
        ExpectEveryItemInItsRow("column " + std::to_string(column) + ", " + std::to_string(chains) +
                                " chains " + std::to_string(gap) + " frames apart");
    }
}

// Refills raised above items still falling can start higher than the walls' tops once were: an
// item in an edge column must not come down on a wall's corner and stay there.
TEST_F(FastPlayTest, AnItemComingDownFromHighInAnEdgeColumnReachesItsRow) {
    level.LimitTime = 1000; // many drops
    Start();
    for (int x : {0, 6}) {
        const engine::Ref<Fruit> top = BoardTest::At(x, 6);
        const float column = board->ColumnPositions()[static_cast<std::size_t>(x)];
        for (float fall : {-2.0f, -4.0f})
            for (float y = 10.4f; y < 11.2f; y += 0.037f) {
                top->Owner().SetLocalPosition({column, y, -2.0f});
                top->Owner().GetComponent<engine::Rigidbody2D>()->SetVelocity({0, fall});
                Step(60);
                ASSERT_NEAR(top->Owner().LocalPosition().y, BoardLayout::RestLocalY(6), 0.05f)
                    << "column " << x << " from " << y << " at " << fall;
            }
    }
}

// A vertical stripe takes the whole column: the refill must not pile up on the items that are
// going and come down with them as one block.
TEST_F(FastPlayTest, AColumnClearedAtOnceFillsUpInOrder) {
    const auto chain = PaintColumn(3, 3);
    chain[1]->ItemType = boosterItemTypes::StripeVertical;
    Draw(chain);
    EXPECT_EQ(board->CurrentScore(), 10 * (7 + 1)); // the column, then the third once more
    Step(150);
    ExpectEveryItemInItsRow("after the stripe");
}

} // namespace
