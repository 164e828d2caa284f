#pragma once
// A long random run of the board through its frame loop: presses, slides, releases, restarts,
// back keys and focus changes, with the grid and the scoring checked after every frame.
#include "BoardFixture.h"
#include "game/art/SpriteSheet.h"

#include <cmath>
#include <random>
#include <sstream>
#include <unordered_map>

struct BoardSoakFigures {
    long frames = 0;
    long releases = 0; // releases with a chain of at least one item
    long scored = 0;   // destructions that scored (pop-ups on items)
    long pauses = 0;   // back keys and focus losses that paused play
    long levels = 0;   // level starts
    long settles = 0;  // quiet spells after which every item was checked in its row
    long maxChain = 0;
};

class BoardSoak : public BoardTest {
public:
    explicit BoardSoak(std::uint64_t seed) : BoardTest(seed), _rng(seed) {
        level.LimitTime = 30;
        level.Freeze = 3;
        level.Power1 = 2;
        level.Power2 = 2;
        level.Power3 = 1;
        level.Fruits = {1, 2, 3, 4, 5}; // few colours: long chains, boosters, blasts
        for (const auto& name : art::ScorePopupNames())
            _popupNames.push_back(name);
        _popupNames.resize(3); // -5, 10 and 20: one item's own points (not a booster's bonus)
    }
    void TestBody() override {}

    /// Plays `frames` frames; stops at the first broken rule, reported as a test failure.
    bool Run(long frames) {
        StartAgain();
        for (long f = 0; f < frames && !_failed; ++f) {
            Act();
            _chainBefore.clear();
            for (const auto& item : board->ListOfSelectedFruits)
                _chainBefore.push_back(item.Id().Packed());
            const bool releasing = _releasing;
            _releasing = false;
            Step();
            ++figures.frames;
            if (releasing && !_chainBefore.empty()) {
                ++figures.releases;
                figures.maxChain = std::max(figures.maxChain, long(_chainBefore.size()));
            }
            CheckFrame();
        }
        return !_failed;
    }

    BoardSoakFigures figures;

private:
    int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_rng); }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(_rng) < p; }
    bool Ended() const { return board->Countdown() <= 0; }
    engine::Vec2 ScreenAt(const Fruit* f) const { return ScreenOf(f).XY(); }

    void StartAgain() {
        board->StartLevel(&level);
        ++figures.levels;
        _held = nullptr;
        _quiet = 0; // the new items are still falling
    }

    /// One input for the coming frame, or none.
    void Act() {
        engine::InputState& input = engine.GetInput();
        if (Ended()) {
            if (Chance(0.05)) StartAgain();
            return;
        }
        if (Chance(0.0004)) return StartAgain(); // restart in the middle of play
        if (_quiet > 0) {
            if (--_quiet == 0) CheckSettled();
            return;
        }
        if (board->IsPaused()) {
            if (board->LevelStarted() && Chance(0.03)) input.QueueKeyDown(engine::Key::Escape);
            if (Chance(0.01)) ReleasePointer(); // a release nobody sees
            return;
        }
        if (Chance(0.003)) {
            ++figures.pauses;
            input.QueueKeyDown(engine::Key::Escape);
            return;
        }
        if (Chance(0.002)) {
            ++figures.pauses;
            engine.SendFocus(false);
            engine.SendFocus(true);
            return;
        }
        if (Chance(0.001)) { // hands off until everything has landed
            ReleasePointer();
            _quiet = 110;
            return;
        }
        if (!input.PointerHeld()) {
            if (Chance(0.3)) {
                Fruit* f = At(Roll(7), Roll(7));
                // Now and then on nothing, or a tap within one frame.
                const engine::Vec2 at =
                    Chance(0.05) ? engine::Vec2{float(Roll(1080)), float(1000 + Roll(900))}
                                 : ScreenAt(f);
                input.QueuePointerDown(at);
                if (Chance(0.05)) {
                    input.QueuePointerUp(at);
                    _releasing = true;
                }
                _held = f;
            }
            return;
        }
        if (Chance(0.07)) return ReleasePointer();
        if (Chance(0.6)) Slide();
    }

    /// Moves the pointer to a neighbour of the item under it, mostly one of the same colour.
    void Slide() {
        Fruit* from = _held.Get();
        if (!from) from = At(Roll(7), Roll(7));
        std::vector<Fruit*> fresh, same, other; // fresh: same colour, not in the chain yet
        const auto& chain = board->ListOfSelectedFruits;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const int x = from->X + dx, y = from->Y + dy;
                if ((dx == 0 && dy == 0) || x < 0 || x > 6 || y < 0 || y > 6) continue;
                Fruit* n = At(x, y);
                if (!n) continue;
                if (n->ColorId != from->ColorId)
                    other.push_back(n);
                else if (std::find(chain.begin(), chain.end(), n) == chain.end())
                    fresh.push_back(n);
                else
                    same.push_back(n);
            }
        std::vector<Fruit*>& pick = !fresh.empty() && Chance(0.85) ? fresh
                                    : !same.empty() && Chance(0.5) ? same
                                                                   : other;
        if (pick.empty()) return;
        Fruit* to = pick[static_cast<std::size_t>(Roll(static_cast<int>(pick.size())))];
        engine.GetInput().QueuePointerMove(ScreenAt(to));
        _held = to;
    }

    void ReleasePointer() {
        engine::InputState& input = engine.GetInput();
        if (!input.PointerHeld()) return;
        input.QueuePointerUp(input.PointerPosition());
        _releasing = true;
        _held = nullptr;
    }

    void Fail(const std::string& what) {
        ADD_FAILURE() << "frame " << figures.frames << " (level start " << figures.levels
                      << "): " << what;
        _failed = true;
    }
    static std::string Cell(int x, int y) {
        std::ostringstream s;
        s << "cell " << x << "," << y;
        return s.str();
    }

    void CheckFrame() {
        if (!Ended()) CheckGrid();
        CheckScoring();
    }

    /// Every cell holds a live item that knows its cell, in its own column, above the one below.
    void CheckGrid() {
        const auto& columns = board->ColumnPositions();
        for (int x = 0; x < 7 && !_failed; ++x) {
            float below = -INFINITY;
            for (int y = 0; y < 7 && !_failed; ++y) {
                const Fruit* f = At(x, y);
                if (!f) return Fail(Cell(x, y) + " holds no live item");
                if (f->IsDestroing()) return Fail(Cell(x, y) + " holds an item being destroyed");
                if (f->X != x || f->Y != y)
                    return Fail(Cell(x, y) + " holds an item that says " + std::to_string(f->X) +
                                "," + std::to_string(f->Y));
                const engine::Vec3 p = f->Owner().LocalPosition();
                if (std::abs(p.x - columns[static_cast<std::size_t>(x)]) > 0.05f)
                    return Fail(Cell(x, y) + " is out of its column at x " + std::to_string(p.x));
                // Items of a column never pass each other: the row above is higher on screen
                // (a landing item may sink into the one below for a step, never through it).
                if (!(p.y > below))
                    return Fail(Cell(x, y) + " at y " + std::to_string(p.y) +
                                " is not above the row below it at " + std::to_string(below));
                below = p.y;
            }
        }
    }

    /// After a quiet spell every item rests in its logical row.
    void CheckSettled() {
        if (Ended() || _failed) return;
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 7; ++y) {
                const float py = At(x, y)->Owner().LocalPosition().y;
                if (std::abs(py - BoardLayout::RestLocalY(y)) > 0.05f)
                    return Fail(Cell(x, y) + " rests at y " + std::to_string(py) + ", its row at " +
                                std::to_string(BoardLayout::RestLocalY(y)));
            }
        ++figures.settles;
    }

    /// An item scores in one resolution only; twice in it only as a chain item that a blast of
    /// the same chain had already destroyed.
    void CheckScoring() {
        engine::Object* parent = board->ParentOfFruits.Get();
        const auto frame = figures.frames;
        for (int c = 0; c < parent->ChildCount() && !_failed; ++c) {
            engine::Object* item = parent->Child(c);
            int popups = 0;
            for (int k = 0; k < item->ChildCount(); ++k) {
                const std::string& name = item->Child(k)->Name();
                popups +=
                    std::find(_popupNames.begin(), _popupNames.end(), name) != _popupNames.end();
            }
            if (popups == 0) continue;
            const Fruit* fruit = item->GetComponent<Fruit>();
            if (!fruit) continue;
            const std::uint64_t id = fruit->Slot().Packed();
            auto [seen, fresh] = _scores.try_emplace(id, Score{0, frame});
            if (popups == seen->second.count) continue;
            if (!fresh && seen->second.frame != frame)
                return Fail("an item scored again " + std::to_string(frame - seen->second.frame) +
                            " frames after it was first destroyed");
            figures.scored += popups - seen->second.count;
            seen->second.count = popups;
            const bool inChain =
                std::find(_chainBefore.begin(), _chainBefore.end(), id) != _chainBefore.end();
            if (popups > (inChain ? 2 : 1))
                return Fail("an item scored " + std::to_string(popups) +
                            " times in one resolution");
        }
    }

    struct Score {
        int count;
        long frame;
    };
    std::mt19937_64 _rng;
    std::vector<std::string> _popupNames;
    std::unordered_map<std::uint64_t, Score> _scores;
    std::vector<std::uint64_t> _chainBefore;
    engine::Ref<Fruit> _held;
    bool _releasing = false;
    int _quiet = 0;
    bool _failed = false;
};
