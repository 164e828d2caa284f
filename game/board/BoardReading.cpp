#include "game/board/BoardReading.h"

#include "engine/core/Object.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/board/Fruit.h"
#include "game/board/GlimmetScript.h"

#include <array>
#include <cmath>

using engine::Object;
using engine::Vec2;

namespace {
// Below this speed (world units per second) an item counts as resting.
constexpr float kRestSpeed = 0.05f;
// Closer than this (world units; items are 0.62 wide) two items overlap.
constexpr float kMinSeparation = 0.5f;
} // namespace

namespace {

// With `wholeGrid` false it answers false at the first sign of a board not at rest, the grid
// then left part filled: what the callers that only play a resting board need, every frame.
bool Read(const GlimmetScript& board, BoardGrid& grid, bool wholeGrid) {
    bool settled = true;
    std::array<std::array<const Fruit*, 7>, 7> items{};
    std::array<std::array<Vec2, 7>, 7> at; // where each cell's item is
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 7; ++y) {
            BoardCell& cell = grid[x][y];
            cell = {};
            Fruit* f = Fruit::FruitMap[x][y].Get();
            items[x][y] = f;
            if (f) at[x][y] = f->Owner().Position().XY();
            if (!f || !f->Owner().ActiveInHierarchy()) {
                if (!wholeGrid) return false;
                settled = false;
                continue;
            }
            cell.color = f->ColorId;
            cell.type = f->ItemType;
            auto* body = f->Owner().GetComponent<engine::Rigidbody2D>();
            const bool resting = body && body->HasBody() &&
                                 (body->IsSleeping() || body->Velocity().Length() < kRestSpeed);
            cell.usable = resting && !f->IsDestroing() && !f->IsSelected();
            if (!cell.usable && !wholeGrid) return false;
            settled = settled && cell.usable;
        }

    // Something moves or is missing: the answer is known, and while the board settles (most
    // frames of play) the hint and the built-in player ask every frame.
    if (!settled) return false;
    // Items on their way out still hold up what lies above them.
    if (Object* parent = board.ParentOfFruits.Get())
        for (Object* child : parent->Children())
            if (auto* f = child->GetComponent<Fruit>(); f && f->IsDestroing()) return false;
    // Two items that overlap could each take the other's press: leave both alone.
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 7; ++y) {
            if (!items[x][y]) continue;
            for (int y2 = y + 1; y2 < 7; ++y2) {
                if (!items[x][y2]) continue;
                const Vec2 d = at[x][y2] - at[x][y];
                // As far apart in height alone, they are apart (the usual case: no root needed).
                if (std::fabs(d.y) >= kMinSeparation || d.Length() >= kMinSeparation) continue;
                for (BoardCell* cell : {&grid[x][y], &grid[x][y2]})
                    if (cell->usable) {
                        cell->usable = false;
                        settled = false;
                    }
            }
        }
    return settled;
}

} // namespace

bool ReadBoard(const GlimmetScript& board, BoardGrid& grid) {
    return Read(board, grid, true);
}

bool ReadRestingBoard(const GlimmetScript& board, BoardGrid& grid) {
    return Read(board, grid, false);
}
