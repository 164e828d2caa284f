// The board under fast and paused play, driven through the frame loop with pointer and key events:
// items that are going, chains that overlap in time, a pause in the middle of a chain.
#include "BoardFixture.h"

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

// Two chains in one column, the second while the refill of the first is still falling.
TEST_F(FastPlayTest, QuickChainsInOneColumnLeaveEveryItemInItsRow) {
    const auto& columns = board->ColumnPositions();
    for (int gap : {6, 9, 12, 15, 18}) {
        Start();
        PaintCheckerboard();
        Draw(PaintColumn(3, 3, 6));
        Step(gap - 1);
        // The survivors now hold rows 0 to 3, still resting on the items that are going.
        Draw(PaintColumn(3, 3, 7));
        Step(120);
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 7; ++y) {
                const engine::Vec3 p = BoardTest::At(x, y)->Owner().LocalPosition();
                EXPECT_NEAR(p.x, columns[static_cast<std::size_t>(x)], 0.02f)
                    << "gap " << gap << " cell " << x << "," << y;
                EXPECT_NEAR(p.y, BoardLayout::RestLocalY(y), 0.05f)
                    << "gap " << gap << " cell " << x << "," << y;
            }
    }
}

} // namespace
