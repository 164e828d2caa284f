/*
 * Scores chains of same-coloured neighbours on a 7 by 7 board and looks for the best one.
 * FindBestChain starts a depth-first search at each usable coloured cell; Search grows and undoes
 * one shared path and scores it at each step, by plain arithmetic while it holds no special item,
 * otherwise through ChainScore, which replays the blasts in Blast. If no chain of three exists, a
 * plain pair is the fallback.
 */
#include "game/board/ChainSearch.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kSize = 7;

bool Inside(int x, int y) {
    return x >= 0 && x < kSize && y >= 0 && y < kSize;
}

// Frozen items are neither special nor plain: they lengthen a chain, but a single hit on one
// scores nothing.
bool IsSpecial(boosterItemTypes t) {
    return t != boosterItemTypes::None && t != boosterItemTypes::Freeze;
}

// The rate depends on the chain's length and applies to every hit: five plain items give 5 * 10 =
// 50, six give 6 * 20 + 100 = 220 with the bonus.
int PerItem(std::size_t n) {
    return n <= 2 ? -5 : n <= 5 ? 10 : 20;
}

int Bonus(std::size_t n) {
    return n >= 12 ? 300 : n >= 9 ? 200 : n >= 6 ? 100 : 0;
}

// The board's destruction replayed on a copy: the chain loop hits every chain item directly
// (again if a blast got there first); blasts skip what is already going.
class Blast {
public:
    explicit Blast(const BoardGrid& grid) {
        for (int x = 0; x < kSize; ++x)
            for (int y = 0; y < kSize; ++y) {
                _present[x][y] = grid[x][y].color != 0;
                _type[x][y] = grid[x][y].type;
            }
    }
    // _destroying is deliberately not tested here: a chain item that a blast reached earlier
    // counts again, and a special one fires again.
    void Direct(int x, int y) {
        if (_present[x][y]) Destroy(x, y);
    }
    int Hits() const { return _hits; }

private:
    void Destroy(int x, int y) {
        const boosterItemTypes t = _type[x][y];
        // The first hit on ice is not counted; a second one, from a blast or the chain, finds kind
        // None and destroys the item.
        if (t == boosterItemTypes::Freeze) {
            _type[x][y] = boosterItemTypes::None; // the ice breaks, the item stays
            return;
        }
        // Marked before the blast spreads, because a blast covers its own cell and two specials
        // can reach each other; without the mark Destroy would recurse without end.
        _destroying[x][y] = true;
        ++_hits;
        switch (t) {
        case boosterItemTypes::StripeHorizontal:
            for (int i = 0; i < kSize; ++i)
                Reach(i, y);
            break;
        case boosterItemTypes::StripeVertical:
            for (int j = 0; j < kSize; ++j)
                Reach(x, j);
            break;
        case boosterItemTypes::Bomb:
            for (int i = x - 1; i <= x + 1; ++i)
                for (int j = y - 1; j <= y + 1; ++j)
                    if (Inside(i, j)) Reach(i, j);
            break;
        case boosterItemTypes::Cross:
            for (int i = 0; i < kSize; ++i)
                Reach(i, y);
            for (int j = 0; j < kSize; ++j)
                Reach(x, j);
            break;
        default:
            break;
        }
    }
    void Reach(int x, int y) {
        if (_present[x][y] && !_destroying[x][y]) Destroy(x, y);
    }

    bool _present[kSize][kSize]{};
    bool _destroying[kSize][kSize]{};
    boosterItemTypes _type[kSize][kSize]{};
    int _hits = 0;
};

struct Search {
    const BoardGrid& grid;
    const SearchLimits& limits;
    std::vector<CellPos> path;
    bool inPath[kSize][kSize]{};
    int plain = 0;    // chain items of kind None
    int specials = 0; // stripes, bombs, crosses in the chain
    int budget = 0;
    ChainPlan best;

    bool Open(int x, int y, int color) const {
        return Inside(x, y) && !inPath[x][y] && grid[x][y].usable && grid[x][y].color == color;
    }
    int Onward(int x, int y, int color) const {
        int n = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if ((dx || dy) && Open(x + dx, y + dy, color)) ++n;
        return n;
    }
    int Score() const {
        const std::size_t n = path.size();
        // Without specials no blast occurs, so each plain item is hit once and this equals
        // ChainScore without the replay. Six items, one of them frozen, give 5 * 20 + 100 = 200.
        if (specials == 0) return plain * PerItem(n) + Bonus(n);
        return ChainScore(grid, path);
    }
    void Consider() {
        if (path.size() < 3) return;
        const int s = Score();
        // Equal scores go to the longer chain; at equal length the one found first stays.
        if (best.cells.empty() || s > best.score ||
            (s == best.score && path.size() > best.cells.size())) {
            best.cells = path;
            best.score = s;
        }
    }
    // Push and Pop must stay paired, since path, inPath and the two counters all describe the same
    // chain.
    void Push(int x, int y) {
        path.push_back({x, y});
        inPath[x][y] = true;
        const boosterItemTypes t = grid[x][y].type;
        plain += t == boosterItemTypes::None;
        specials += IsSpecial(t);
    }
    void Pop() {
        const CellPos c = path.back();
        path.pop_back();
        inPath[c.x][c.y] = false;
        const boosterItemTypes t = grid[c.x][c.y].type;
        plain -= t == boosterItemTypes::None;
        specials -= IsSpecial(t);
    }
    void Extend(int color) {
        // Scored before the limits are tested, so a chain that has just reached the maximum length
        // or used up the budget still counts.
        Consider();
        if (budget <= 0 || static_cast<int>(path.size()) >= limits.maxLength) return;
        const CellPos at = path.back();
        // Fewest onward moves first: long paths turn up early within the budget.
        struct Next {
            int x, y, onward;
        };
        // A cell has at most eight neighbours, so the array cannot overflow.
        Next next[8];
        int count = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if ((dx || dy) && Open(at.x + dx, at.y + dy, color))
                    next[count++] = {at.x + dx, at.y + dy, 0};
        for (int i = 0; i < count; ++i) {
            inPath[next[i].x][next[i].y] = true;
            next[i].onward = Onward(next[i].x, next[i].y, color);
            inPath[next[i].x][next[i].y] = false;
        }
        // A stable insertion sort: at most eight, and no buffer to allocate as stable_sort's.
        for (int i = 1; i < count; ++i)
            for (int j = i; j > 0 && next[j].onward < next[j - 1].onward; --j)
                std::swap(next[j], next[j - 1]);
        // The budget counts pushes over the whole recursion from one start. When it runs out, the
        // open levels still Pop on the way back, which leaves the path empty for the next start.
        for (int i = 0; i < count && budget > 0; ++i) {
            --budget;
            Push(next[i].x, next[i].y);
            Extend(color);
            Pop();
        }
    }
};

} // namespace

int ChainScore(const BoardGrid& grid, const std::vector<CellPos>& chain) {
    const std::size_t n = chain.size();
    if (n == 0) return 0;
    int plain = 0;
    for (const CellPos& c : chain)
        plain += Inside(c.x, c.y) && grid[c.x][c.y].type == boosterItemTypes::None;
    // A pair is destroyed only if both items are plain, for 2 * -5 = -10; any other pair scores 0.
    if (n < 3 && !(n == 2 && plain >= 2)) return 0; // nothing is destroyed
    Blast blast(grid);
    // Order matters. In a full row of otherwise plain items, a chain of three along it that starts
    // with a horizontal stripe scores 7 + 2 = 9 hits, or 90; with the stripe last it scores 7
    // hits, or 70.
    for (const CellPos& c : chain)
        if (Inside(c.x, c.y)) blast.Direct(c.x, c.y);
    return blast.Hits() * PerItem(n) + Bonus(n);
}

int ChainBonus(std::size_t length) {
    return Bonus(length);
}

boosterItemTypes ChainBooster(std::size_t length) {
    return length >= 12  ? boosterItemTypes::Cross
           : length >= 9 ? boosterItemTypes::StripeHorizontal
           : length >= 6 ? boosterItemTypes::Bomb
                         : boosterItemTypes::None;
}

ChainPlan FindBestChain(const BoardGrid& grid, const SearchLimits& limits) {
    Search s{grid, limits, {}, {}, 0, 0, 0, {}};
    int starts = 0;
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y)
            starts += grid[x][y].usable && grid[x][y].color != 0;
    // Also keeps the division below from dividing by zero.
    if (starts == 0) return {};
    // The floor of 64 can take the total above maxExpansions: with 49 starts and a limit of 980
    // the share of 20 becomes 64, so up to 3136 pushes.
    const int perStart = std::max(64, limits.maxExpansions / starts);
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y) {
            const BoardCell& c = grid[x][y];
            if (!c.usable || c.color == 0) continue;
            s.budget = perStart;
            s.Push(x, y);
            s.Extend(c.color);
            s.Pop();
        }
    if (!s.best.cells.empty()) return s.best;

    // No chain of three: two plain neighbours, destroyed at a small loss, bring new items.
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y) {
            const BoardCell& a = grid[x][y];
            if (!a.usable || a.color == 0 || a.type != boosterItemTypes::None) continue;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    const int bx = x + dx, by = y + dy;
                    if ((!dx && !dy) || !Inside(bx, by)) continue;
                    const BoardCell& b = grid[bx][by];
                    // The first such pair in scan order is returned, with the -10 that ChainScore
                    // gives it.
                    if (b.usable && b.color == a.color && b.type == boosterItemTypes::None)
                        return {{{x, y}, {bx, by}}, -10};
                }
        }
    return {};
}
