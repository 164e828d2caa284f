// A short random run of the board; the long one runs with the soak tests.
#include "BoardSoak.h"

namespace {

TEST(BoardSoakTest, RandomPlayKeepsTheGridWholeAndScoresEachItemOnce) {
    for (std::uint64_t seed : {11u, 12u}) {
        BoardSoak soak(seed);
        ASSERT_TRUE(soak.Run(4000)) << "seed " << seed;
        // The run did what it is for: chains that destroyed items, pauses, settled checks.
        EXPECT_GT(soak.figures.releases, 50) << "seed " << seed;
        EXPECT_GT(soak.figures.scored, 200) << "seed " << seed;
        EXPECT_GE(soak.figures.maxChain, 6) << "seed " << seed;
    }
}

} // namespace
