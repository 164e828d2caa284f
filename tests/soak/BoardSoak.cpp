// Soak: random play on the board, 60,000 frames over six seeds, the grid and the scoring checked
// after every frame (the short run of the quick tests uses the same driver).
#include "tests/game/board/BoardSoak.h"

#include <cstdio>

namespace {

TEST(BoardSoak, SixtyThousandFramesOfRandomPlay) {
    BoardSoakFigures total;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        BoardSoak soak(seed);
        ASSERT_TRUE(soak.Run(10000)) << "seed " << seed;
        const BoardSoakFigures& f = soak.figures;
        std::printf("seed %llu: frames=%ld releases=%ld scored=%ld pauses=%ld levels=%ld "
                    "settles=%ld longest=%ld\n",
                    static_cast<unsigned long long>(seed), f.frames, f.releases, f.scored, f.pauses,
                    f.levels, f.settles, f.maxChain);
        total.frames += f.frames;
        total.settles += f.settles;
        total.maxChain = std::max(total.maxChain, f.maxChain);
    }
    EXPECT_EQ(total.frames, 60000);
    EXPECT_GE(total.settles, 20) << "quiet spells checked the rows";
    EXPECT_GE(total.maxChain, 9) << "long chains made specials";
}

} // namespace
