// The preview of a chain being drawn against what its release then scores, over many random
// chains on boards strewn with ice and specials.
#include "game/board/ChainPreview.h"

#include "BoardFixture.h"

#include <random>

namespace {

class ChainPreviewTest : public BoardTest {};

// Each trial strews new kinds, lays a random path and hands it to the board as the chain, then
// compares the preview with the change in score after Resolve. The chain is set directly, not by
// touches, so its items need not share a colour.
TEST_F(ChainPreviewTest, ThePreviewIsWhatTheReleaseScores) {
    Start();
    std::mt19937 rng(11);
    // A plain remainder on a fixed seed gives the same picks with any standard library, which a
    // distribution would not promise.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const boosterItemTypes kinds[] = {boosterItemTypes::Freeze, boosterItemTypes::StripeHorizontal,
                                      boosterItemTypes::StripeVertical, boosterItemTypes::Bomb,
                                      boosterItemTypes::Cross};
    int compared = 0, negative = 0, boosted = 0, blasted = 0;
    for (int trial = 0; trial < 400; ++trial) {
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 7; ++y) {
                // 5 of 24 values pick a kind, so about 10 of the 49 items are special. The rest
                // are reset to None, which clears the previous trial's kinds.
                const int r = pick(24);
                At(x, y)->ItemType = r < 5 ? kinds[r] : boosterItemTypes::None;
            }
        // A path of neighbours (diagonals count) that never comes back on itself.
        const int wanted = trial % 4 == 0 ? 1 + pick(3) : 1 + pick(15);
        std::vector<engine::Ref<Fruit>> chain;
        bool used[7][7] = {};
        int x = pick(7), y = pick(7);
        while (static_cast<int>(chain.size()) < wanted) {
            used[x][y] = true;
            chain.push_back(At(x, y));
            std::vector<std::pair<int, int>> next;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && nx < 7 && ny >= 0 && ny < 7 && !used[nx][ny])
                        next.push_back({nx, ny});
                }
            // A boxed-in path ends shorter than wanted; going on would also take a remainder by
            // zero in pick.
            if (next.empty()) break;
            std::tie(x, y) = next[static_cast<std::size_t>(pick(static_cast<int>(next.size())))];
        }
        if (trial % 7 == 0) board->AddScore(-board->CurrentScore()); // a loss at 0 takes nothing
        board->ListOfSelectedFruits = chain;
        // Taken before Resolve, which changes both the board and the score it depends on.
        const ReleasePreview preview = PreviewOf(*board);
        ASSERT_TRUE(preview.shown);
        const int before = board->CurrentScore();
        GlimmetScriptProbe::Resolve(*board);
        const int gained = board->CurrentScore() - before;
        ASSERT_EQ(gained, preview.points) << "trial " << trial << ", " << chain.size() << " items";
        EXPECT_EQ(preview.penalty, chain.size() < 3);
        // For example, 8 items give 100, 11 give 200 and 12 give 300.
        EXPECT_EQ(preview.bonus, chain.size() >= 12  ? 300
                                 : chain.size() >= 9 ? 200
                                 : chain.size() >= 6 ? 100
                                                     : 0);
        ++compared;
        negative += preview.points < 0;
        boosted += preview.bonus > 0;
        // A chain of three or more earns at most 20 an item plus its bonus by itself, so anything
        // above that came from blasts: over 60 for three items, over 240 for seven.
        blasted += chain.size() >= 3 && preview.points > preview.bonus + 20 * int(chain.size());
        // The next trial writes to every cell unchecked, so the destroyed ones must hold items
        // again by then.
        Step(2);
    }
    // The random chains did cover the cases that matter.
    EXPECT_EQ(compared, 400);
    EXPECT_GT(negative, 10);
    EXPECT_GT(boosted, 50);
    EXPECT_GT(blasted, 50);
}

} // namespace
