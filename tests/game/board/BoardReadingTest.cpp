// How the built-in player and the hint read the board: a resting board is usable throughout;
// items too close to another of their column are left alone, both of them.
#include "game/board/BoardReading.h"

#include "BoardFixture.h"

namespace {

TEST_F(BoardTest, ItemsThatOverlapInTheirColumnAreBothLeftAlone) {
    Start();
    BoardGrid grid;
    ASSERT_TRUE(ReadBoard(*board, grid));

    // Pushed by code (no step between) to less than half a cell from the item below it, and
    // another sideways: only height within a column decides.
    const engine::Vec3 below = At(3, 3)->Owner().Position();
    At(3, 4)->Owner().SetPosition(below + engine::Vec3(0.1f, 0.3f, 0));
    At(5, 2)->Owner().SetPosition(At(5, 2)->Owner().Position() + engine::Vec3(0.2f, 0, 0));
    EXPECT_FALSE(ReadBoard(*board, grid));
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 7; ++y)
            EXPECT_EQ(grid[x][y].usable, !(x == 3 && (y == 3 || y == 4))) << x << "," << y;
}

// The early answer of the per-frame callers is the whole reading's, through a release: items
// going, falling, landing and resting again.
TEST_F(BoardTest, TheRestingReadingAnswersAsTheWholeReading) {
    Start();
    BoardGrid whole, resting;
    ASSERT_TRUE(ReadRestingBoard(*board, resting));
    ASSERT_TRUE(ReadBoard(*board, whole));
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 7; ++y) {
            EXPECT_EQ(resting[x][y].usable, whole[x][y].usable);
            EXPECT_EQ(resting[x][y].color, whole[x][y].color);
        }

    GlimmetScriptProbe::Destroy(*board, {At(2, 1), At(2, 2), At(3, 1)});
    int moving = 0;
    for (int frame = 0; frame < 150; ++frame) {
        Step();
        const bool answer = ReadBoard(*board, whole);
        EXPECT_EQ(ReadRestingBoard(*board, resting), answer) << "frame " << frame;
        moving += !answer;
    }
    EXPECT_GT(moving, 10) << "the release was followed while the board moved";
    EXPECT_TRUE(ReadRestingBoard(*board, resting)) << "and once it rested again";
}

} // namespace
