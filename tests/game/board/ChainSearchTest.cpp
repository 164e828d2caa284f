#include "game/board/ChainSearch.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

using T = boosterItemTypes;

// A board from seven text rows, top row first: a digit is a colour, a letter after it a kind
// (i ice, h/v stripe, b bomb, c cross); '.' a background item of colours 6 to 9 that matches
// none of its neighbours; '#' an item of colour 1 that is not usable yet (still moving).
BoardGrid Board(const std::vector<std::string>& rows) {
    BoardGrid g{};
    for (int r = 0; r < 7; ++r) {
        const std::string& line = rows[static_cast<std::size_t>(r)];
        const int y = 6 - r;
        std::size_t pos = 0;
        for (int x = 0; x < 7; ++x) {
            while (line[pos] == ' ')
                ++pos;
            BoardCell& c = g[x][y];
            const char ch = line[pos++];
            c.usable = ch != '#';
            c.color = ch == '.' ? 6 + (x % 2) + 2 * (y % 2) : ch == '#' ? 1 : ch - '0';
            const char kind = pos < line.size() ? line[pos] : ' ';
            if (kind != ' ') ++pos;
            c.type = kind == 'i'   ? T::Freeze
                     : kind == 'h' ? T::StripeHorizontal
                     : kind == 'v' ? T::StripeVertical
                     : kind == 'b' ? T::Bomb
                     : kind == 'c' ? T::Cross
                                   : T::None;
        }
    }
    return g;
}

// Colours 1-5 in a pattern with no two neighbours alike (diagonals included).
BoardGrid Checker() {
    BoardGrid g{};
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 7; ++y)
            g[x][y] = {1 + (x % 2) + 2 * (y % 2), T::None, true};
    return g;
}

TEST(ChainScoreTest, CountsAsTheBoardDoes) {
    BoardGrid g = Checker();
    struct Case {
        const char* name;
        std::vector<CellPos> chain;
        std::vector<std::pair<CellPos, T>> kinds;
        int score;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, {}, 0},
        {"a tap", {{0, 0}}, {}, 0},
        {"two plain items, destroyed at a loss", {{0, 0}, {1, 0}}, {}, -10},
        {"two with a bomb are not destroyed", {{0, 0}, {1, 0}}, {{{1, 0}, T::Bomb}}, 0},
        {"three", {{0, 0}, {1, 0}, {2, 0}}, {}, 30},
        {"six: 20 each and 100",
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}},
         {},
         6 * 20 + 100},
        {"ice in the chain only breaks", {{0, 0}, {1, 0}, {2, 0}}, {{{1, 0}, T::Freeze}}, 20},
        // The stripe blasts row 0: four more items and the third chain item, which the chain
        // loop then hits again.
        {"a chain item blasted first scores twice",
         {{0, 0}, {1, 0}, {2, 0}},
         {{{1, 0}, T::StripeHorizontal}},
         8 * 10},
        // Its 3 x 3 holds the whole chain: the last item goes twice.
        {"a bomb takes its 3 x 3", {{0, 1}, {1, 1}, {2, 1}}, {{{1, 1}, T::Bomb}}, 10 * 10},
        // The stripe takes column 0 and fires the bomb at (0, 5), which adds (0, 6) and
        // (1, 4..6); (1, 1) then goes directly.
        {"blasts set each other off",
         {{1, 0}, {0, 0}, {1, 1}},
         {{{0, 0}, T::StripeVertical}, {{0, 5}, T::Bomb}},
         12 * 10},
    };
    for (const Case& c : cases) {
        BoardGrid board = g;
        for (const auto& [at, kind] : c.kinds)
            board[at.x][at.y].type = kind;
        EXPECT_EQ(ChainScore(board, c.chain), c.score) << c.name;
    }
}

TEST(FindBestChainTest, FindsTheLongSnakeAndItsBonus) {
    // Colour 1 winds through seven cells; a straight run of colour 2 has four.
    const BoardGrid g = Board({
        ". . . . . . .",
        ". 1 1 1 . . .",
        ". . . 1 . . .",
        ". 1 1 . . . .",
        ". 1 . . . . .",
        "2 2 2 2 . . .",
        ". . . . . . .",
    });
    const ChainPlan plan = FindBestChain(g);
    ASSERT_EQ(plan.cells.size(), 7u); // (1,5) (2,5) (3,5) (3,4) (2,3) (1,3) (1,2)
    EXPECT_EQ(plan.score, 7 * 20 + 100);
    for (const CellPos& c : plan.cells)
        EXPECT_EQ(g[c.x][c.y].color, 1);
}

TEST(FindBestChainTest, TakesASpecialOverALongerPlainChain) {
    // Colour 1: three items with a bomb in the middle; colour 2: five plain ones in a row.
    const BoardGrid g = Board({
        ". . . . . . .",
        ". . . . . . .",
        ". . . . . . .",
        ". . . . . . .",
        ". 1 1b1 . . .",
        ". . . . . . .",
        "2 2 2 2 2 . .",
    });
    const ChainPlan plan = FindBestChain(g);
    ASSERT_EQ(plan.cells.size(), 3u);
    EXPECT_EQ(plan.score, 10 * 10);
    EXPECT_EQ(plan.cells[1], (CellPos{2, 2}));
}

TEST(FindBestChainTest, AvoidsUnusableCellsAndFallsBackToAPair) {
    // The only run of three passes a cell that is still moving.
    const BoardGrid g = Board({
        ". . . . . . .",
        ". . . . . . .",
        ". . . . . . .",
        ". . . . . . .",
        ". . . . . . .",
        ". . . . . . .",
        "1 # 1 1 . . .",
    });
    const ChainPlan plan = FindBestChain(g);
    ASSERT_EQ(plan.cells.size(), 2u);
    EXPECT_EQ(plan.score, -10);
    EXPECT_EQ(plan.cells[0], (CellPos{2, 0}));
    EXPECT_EQ(plan.cells[1], (CellPos{3, 0}));
    EXPECT_TRUE(FindBestChain(Checker()).cells.empty());
}

// On random boards every plan is a chain the board accepts, is scored as released, and one of
// three or more is found whenever one exists.
TEST(FindBestChainTest, RandomBoardsGiveValidChains) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 300; ++round) {
        BoardGrid g{};
        for (auto& column : g)
            for (auto& c : column) {
                c.color = 1 + static_cast<int>(rng() % 5);
                c.usable = rng() % 10 != 0;
                const unsigned k = rng() % 20;
                c.type = k == 0   ? T::Freeze
                         : k == 1 ? T::Bomb
                         : k == 2 ? T::StripeVertical
                                  : T::None;
            }
        bool tripleExists = false;
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 7; ++y) {
                if (!g[x][y].usable) continue;
                int same = 0;
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1; ++dy) {
                        const int nx = x + dx, ny = y + dy;
                        if ((dx || dy) && nx >= 0 && nx < 7 && ny >= 0 && ny < 7 &&
                            g[nx][ny].usable && g[nx][ny].color == g[x][y].color)
                            ++same;
                    }
                tripleExists = tripleExists || same >= 2;
            }
        const ChainPlan plan = FindBestChain(g);
        EXPECT_EQ(plan.cells.size() >= 3, tripleExists) << "round " << round;
        if (plan.cells.empty()) continue;
        EXPECT_EQ(plan.score, ChainScore(g, plan.cells)) << "round " << round;
        for (std::size_t i = 0; i < plan.cells.size(); ++i) {
            const CellPos c = plan.cells[i];
            ASSERT_TRUE(g[c.x][c.y].usable);
            EXPECT_EQ(g[c.x][c.y].color, g[plan.cells[0].x][plan.cells[0].y].color);
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(plan.cells[j] == c) << "a cell twice in round " << round;
            if (i > 0) {
                const CellPos p = plan.cells[i - 1];
                EXPECT_LE(std::abs(p.x - c.x), 1);
                EXPECT_LE(std::abs(p.y - c.y), 1);
            }
        }
    }
}

} // namespace
