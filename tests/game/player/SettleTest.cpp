// How the board settles after each release in real play: every item comes to rest in its cell
// soon enough for a player not to wait, and close enough to it that the board looks ordered.
#include "engine/physics/Rigidbody2D.h"
#include "game/board/Fruit.h"
#include "game/player/AutoPlayer.h"
#include "game/scene/BoardScene.h"
#include "tests/game/scene/SceneFixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using SettleTest = SceneTest;

// Slower than this an item counts as resting (the built-in player's and the hint's rule).
constexpr float kRestSpeed = 0.05f;
// What the board showed before its physics was trimmed: the longest wait from a release to a
// board at rest, in frames; how far from its cell an item may be once it sleeps; and, at the
// moment the whole board first reads as resting (a stack may still be springing back by a
// hair), how far then.
constexpr long kMostFramesToRest = 83;
constexpr float kMostSleepingOffset = 0.03f;
constexpr float kMostRestingOffset = 0.04f;

struct Figures {
    int releases = 0;
    long slowestRest = 0;        // frames from a release to every item resting
    float worstOffset = 0;       // of a resting item from its cell
    int sleeps = 0;              // items seen going to sleep
    float worstAsleepOffset = 0; // of an item from its cell as it goes to sleep
};

float OffsetFromCell(GlimmetScript& board, const Fruit& f, int x, int y) {
    const engine::Vec3 p = f.Owner().LocalPosition();
    return std::max(std::abs(p.x - board.ColumnPositions()[static_cast<std::size_t>(x)]),
                    std::abs(p.y - BoardLayout::RestLocalY(y)));
}

bool Destroying(GlimmetScript& board) {
    for (engine::Object* child : board.ParentOfFruits->Children())
        if (auto* f = child->GetComponent<Fruit>(); f && f->IsDestroing()) return true;
    return false;
}

// Every cell holds a live item that rests; `offset` is the farthest one from its cell.
bool AllResting(GlimmetScript& board, float& offset) {
    offset = 0;
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 7; ++y) {
            const Fruit* f = Fruit::FruitMap[x][y].Get();
            if (!f || f->IsDestroing()) return false;
            auto* body = f->Owner().GetComponent<engine::Rigidbody2D>();
            if (!body || !body->HasBody()) return false;
            if (!body->IsSleeping() && body->Velocity().Length() >= kRestSpeed) return false;
            offset = std::max(offset, OffsetFromCell(board, *f, x, y));
        }
    return true;
}

} // namespace

TEST_F(SettleTest, EveryReleaseComesToRestInItsCellsWithinTheFramesItAlwaysTook) {
    Figures figures;
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        if (seed > 1) Launch();
        GodScript& god = *GodScript::Instance;
        god.Levels()[1].Locked = false;
        god.Levels()[2].Locked = false;
        god.Levels()[1].LimitTime = god.Levels()[2].LimitTime = 30;
        E().Rng().Seed(seed); // boards of their own
        AutoPlayer player(E(), 2, 3);
        bool inRelease = false;
        bool wasAsleep[7][7] = {};
        std::uint64_t releasedAt = 0;
        for (long frame = 0; frame < 20'000 && !player.Finished(); ++frame) {
            player.BeforeFrame();
            if (!runner->Step()) break;
            GlimmetScript* board = GlimmetScript::Instance.Get();
            // The end of a level freezes the board where it is: a release then is not
            // followed.
            if (!board || !board->LevelStarted() || !board->ParentOfFruits || Shown(god.MenuWin) ||
                Shown(god.MenuGameOver)) {
                inRelease = false;
                continue;
            }
            if (!inRelease && Destroying(*board)) {
                inRelease = true;
                releasedAt = E().FrameCount();
                ++figures.releases;
            }
            float offset = 0;
            if (inRelease && AllResting(*board, offset)) {
                inRelease = false;
                figures.slowestRest =
                    std::max(figures.slowestRest, static_cast<long>(E().FrameCount() - releasedAt));
                figures.worstOffset = std::max(figures.worstOffset, offset);
            }
            // An item going to sleep: where it rests for good.
            for (int x = 0; x < 7; ++x)
                for (int y = 0; y < 7; ++y) {
                    const Fruit* f = Fruit::FruitMap[x][y].Get();
                    auto* body = f ? f->Owner().GetComponent<engine::Rigidbody2D>() : nullptr;
                    const bool asleep =
                        body && body->HasBody() && body->IsSleeping() && !f->IsDestroing();
                    if (asleep && !wasAsleep[x][y]) {
                        ++figures.sleeps;
                        figures.worstAsleepOffset =
                            std::max(figures.worstAsleepOffset, OffsetFromCell(*board, *f, x, y));
                    }
                    wasAsleep[x][y] = asleep;
                }
        }
        ASSERT_TRUE(player.Finished());
        EXPECT_FALSE(player.Failed()) << player.Failure();
    }
    RecordProperty("releases", figures.releases);
    RecordProperty("slowest_rest_frames", static_cast<int>(figures.slowestRest));
    RecordProperty("worst_offset_thousandths", static_cast<int>(figures.worstOffset * 1000));
    RecordProperty("worst_sleeping_offset_thousandths",
                   static_cast<int>(figures.worstAsleepOffset * 1000));
    std::printf("releases %d, slowest rest %ld frames, worst resting offset %.4f; %d asleep, "
                "worst offset then %.4f\n",
                figures.releases, figures.slowestRest, figures.worstOffset, figures.sleeps,
                figures.worstAsleepOffset);
    EXPECT_GT(figures.releases, 100);
    EXPECT_LE(figures.slowestRest, kMostFramesToRest);
    EXPECT_LE(figures.worstOffset, kMostRestingOffset);
    EXPECT_GT(figures.sleeps, 100);
    EXPECT_LE(figures.worstAsleepOffset, kMostSleepingOffset);
}
