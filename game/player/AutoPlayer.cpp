#include "game/player/AutoPlayer.h"

#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiElement.h"
#include "game/board/BoardReading.h"
#include "game/board/Fruit.h"
#include "game/board/GlimmetScript.h"
#include "game/levels/GodScript.h"
#include "game/levels/Map.h"
#include "game/levels/MapInf.h"

#include <utility>

using engine::Object;
using engine::Vec2;

namespace {

// The board must look settled this many frames in a row: a thrown item is still for a moment
// at the top of its arc, and a new one has no velocity on its first frame.
constexpr int kQuietFramesNeeded = 3;

// The casual player: a model of someone playing for fun who sees the short chains at a glance
// and only now and then a long one. Its numbers are chosen, not measured on people.
// From the start of one chain to the start of the next: a relaxed pace.
constexpr float kCasualIntervalMin = 1.5f, kCasualIntervalMax = 2.5f; // seconds
// Looking at a board that has just come to rest before acting on it.
constexpr float kCasualReactionMin = 0.25f, kCasualReactionMax = 0.6f; // seconds
// A finger going from item to item: about 0.13 s on each.
constexpr int kCasualFramesPerItem = 8;
// The chains such a player takes: 3 to 5 items, and now and then one of up to 9.
constexpr int kCasualShortMin = 3, kCasualShortMax = 5;
constexpr float kCasualLongChance = 0.15f;
constexpr int kCasualLongMax = 9;
// How hard it looks: a small search finds the obvious chains, not the best path through the
// board.
constexpr int kCasualLookExpansions = 1500;

int Frames(float seconds) {
    return static_cast<int>(seconds * 60.0f + 0.5f);
}

// An unset reference counts as hidden, and so does an object switched on under a parent that is
// off.
bool Shown(const engine::Ref<Object>& o) {
    return o && o->ActiveInHierarchy();
}

engine::UiElement* ElementOf(Object* o) {
    return o ? o->GetComponentInChildren<engine::UiElement>() : nullptr;
}

// Where a UI object is on the screen: its canvas position through the canvas's fit.
bool ScreenOfUi(Object* o, Vec2& out) {
    // The position used is that of the object holding the UI element, which need not be `o`
    // itself. `out` stays unwritten when no element or canvas is found.
    engine::UiElement* element = ElementOf(o);
    engine::Canvas* canvas = element ? engine::Canvas::Of(*element) : nullptr;
    if (!canvas) return false;
    const Object& host = element->Owner();
    out = canvas->CanvasToScreen(canvas->Owner().InverseTransformPoint(host.Position().XY()));
    return true;
}

// The root counts as under itself, so a hit on a button matches as well as a hit on a label inside
// it. A null `o` gives false.
bool IsUnder(const Object* o, const Object* root) {
    for (; o; o = o->Parent())
        if (o == root) return true;
    return false;
}

} // namespace

const char* StyleName(PlayerStyle style) {
    return style == PlayerStyle::Casual ? "casual" : "best";
}

// One line without a line break, such as "level=3 won=true score=1200 stars=2 frames=900".
std::string FormatResult(const LevelResult& r) {
    return "level=" + std::to_string(r.level) + " won=" + (r.won ? "true" : "false") +
           " score=" + std::to_string(r.score) + " stars=" + std::to_string(r.stars) +
           " frames=" + std::to_string(r.frames);
}

AutoPlayer::AutoPlayer(engine::Engine& engine, int first, int last, PlayerConfig config)
    : _engine(engine), _first(first), _last(last), _config(std::move(config)) {
    _own.Seed(_config.seed);
    if (_config.style == PlayerStyle::Casual) _config.framesPerItem = kCasualFramesPerItem;
    if (first < 1 || last < first) Fail("no levels to play");
}

// Sets the finished flag and the Done phase together and empties the queue, so no planned input
// follows. Callers must return right after it.
void AutoPlayer::Fail(std::string why) {
    engine::Log::Error("AutoPlayer: " + why);
    _failure = std::move(why);
    _finished = true;
    _phase = Phase::Done;
    _actions.clear();
}

// Counts calls, not frames: Decide does not run while actions are queued, so those frames are left
// out. With stuckFrames at 600 the 600th call fails. True means the run has just failed. The count
// goes on until a change of phase sets `_waiting` back to 0.
bool AutoPlayer::Waited(const char* what) {
    if (++_waiting < _config.stuckFrames) return false;
    Fail(std::string("waited too long for ") + what + " on level " +
         std::to_string(CurrentLevelNumber()));
    return true;
}

void AutoPlayer::BeforeFrame() {
    if (_finished) {
        // A finished player still lets go of a held pointer, once, and after that queues nothing.
        if (_held) {
            _engine.GetInput().QueuePointerUp({_heldX, _heldY});
            _held = false;
        }
        return;
    }
    // A level that ends under a held chain: let go, drop the rest of the gesture.
    if (_phase == Phase::Playing) {
        // This takes two frames when the pointer is down. The first sends the release, where the
        // pointer already is so that it touches no further item. In the second the queue is empty
        // again, and DecidePlaying records the result.
        GodScript* god = GodScript::Instance.Get();
        if (god && (Shown(god->MenuWin) || Shown(god->MenuGameOver))) {
            _actions.clear();
            if (_held) _actions.push_back({Action::Up, _heldX, _heldY});
        }
    }
    // Deciding only on an empty queue keeps a tap or chain whole. The first action of a new
    // decision still goes out in this same frame.
    if (_actions.empty()) Decide();
    if (_actions.empty()) return;
    const Action a = _actions.front();
    _actions.pop_front();
    engine::InputState& input = _engine.GetInput();
    switch (a.kind) {
    case Action::Down:
        input.QueuePointerDown({a.x, a.y});
        _held = true;
        // Kept for a release that comes before the planned one.
        _heldX = a.x, _heldY = a.y;
        break;
    case Action::Move:
        input.QueuePointerMove({a.x, a.y});
        _heldX = a.x, _heldY = a.y;
        break;
    case Action::Up:
        input.QueuePointerUp({a.x, a.y});
        _held = false;
        break;
    case Action::Wait:
        break;
    }
}

void AutoPlayer::Decide() {
    switch (_phase) {
    case Phase::Menus:
        DecideMenus();
        break;
    case Phase::Starting:
        DecideStarting();
        break;
    case Phase::Playing:
        DecidePlaying();
        break;
    case Phase::Result:
        DecideResult();
        break;
    case Phase::Leaving:
        DecideLeaving();
        break;
    case Phase::Done:
        break;
    }
}

void AutoPlayer::Tap(Object* button) {
    Vec2 at;
    if (!ScreenOfUi(button, at)) return;
    // Down, up in the next frame, and a frame for the game to react.
    _actions.push_back({Action::Down, at.x, at.y});
    _actions.push_back({Action::Up, at.x, at.y});
    _actions.push_back({Action::Wait});
}

// True means the tap is queued. On false nothing is queued, and the caller can try again in a
// later frame.
bool AutoPlayer::TapIfReachable(Object* button) {
    Vec2 at;
    if (!button || !button->ActiveInHierarchy() || !ScreenOfUi(button, at)) return false;
    // A press goes to whatever lies on top at that point, so a button covered by another element
    // is not tapped. The hit may be a child of the button.
    engine::UiElement* top = engine::Canvas::TopmostAt(at);
    if (!top || !IsUnder(&top->Owner(), button)) return false;
    Tap(button);
    return true;
}

// Takes one step per call, a tap or a wait, and reads the screen afresh the next time, so it can
// start from the main menu or from whichever level page is shown.
void AutoPlayer::DecideMenus() {
    GodScript* god = GodScript::Instance.Get();
    if (!god) {
        Waited("the menu controller");
        return;
    }
    const int level = CurrentLevelNumber();
    if (Shown(god->MenuMain)) {
        Object* play = god->MenuMain->FindChild("Play");
        if (!play) return Fail("the main menu has no Play button");
        if (!TapIfReachable(play)) Waited("the Play button");
        return;
    }
    if (!Shown(god->MenuSelectLevel)) {
        Waited("the main menu or the level pages");
        return;
    }
    // The shown page: its buttons tell which levels it holds.
    int lowest = 0, highest = 0;
    for (const auto& page : god->Pages()) {
        if (!page || !page->ActiveSelf()) continue;
        for (Object* b : page->Children()) {
            auto* info = b->GetComponent<MapInf>();
            // Buttons without a level, such as unfilled ones, tell nothing about the page's range.
            if (!info || !info->Level) continue;
            const int n = info->Level->Level;
            if (n == level) {
                if (info->Level->Locked)
                    return Fail("level " + std::to_string(level) + " is locked");
                if (TapIfReachable(b)) {
                    _levelStartFrame = static_cast<std::int64_t>(_engine.FrameCount()) +
                                       2; // the press lands on the release
                    _phase = Phase::Starting;
                    _waiting = 0;
                } else {
                    Waited("the level button");
                }
                return;
            }
            lowest = lowest ? std::min(lowest, n) : n;
            highest = std::max(highest, n);
        }
    }
    if (highest == 0) {
        Waited("a level page");
        return;
    }
    // Levels count from 1, so a page whose highest number equals the number of levels is the last
    // one. With 30 levels, asking for 31 fails here instead of turning pages for ever.
    if (level > highest && highest == static_cast<int>(god->Levels().size()))
        return Fail("there is no level " + std::to_string(level));
    // With levels 11 to 20 shown, level 25 turns to the next page and level 4 to the previous one.
    // The new page is looked at once the tap has been sent.
    Object* turn = god->MenuSelectLevel->FindChild(level > highest ? "Next" : "Previous");
    if (!turn) return Fail("the level pages have no page buttons");
    if (!TapIfReachable(turn)) Waited("a page button");
}

void AutoPlayer::DecideStarting() {
    GodScript* god = GodScript::Instance.Get();
    GlimmetScript* board = GlimmetScript::Instance.Get();
    if (!god || !board) return Fail("the game went away");
    const bool resultShown = Shown(god->MenuWin) || Shown(god->MenuGameOver);
    if (!resultShown && Shown(god->Game) && board->CurrentLevel() &&
        board->CurrentLevel()->Level == CurrentLevelNumber()) {
        if (Shown(board->Tutorial) && !board->LevelStarted()) {
            // The tutorial waits for a press that comes at least a second after the start;
            // an earlier one is not seen, so press again now and then.
            if (Waited("the tutorial to close")) return;
            Vec2 at;
            if (_waiting % 20 == 1 && ScreenOfUi(board->Tutorial.Get(), at)) {
                _actions.push_back({Action::Down, at.x, at.y});
                _actions.push_back({Action::Up, at.x, at.y});
            }
            return;
        }
        if (board->LevelStarted() && !board->IsPaused()) {
            _phase = Phase::Playing;
            _waiting = 0;
            _quietFrames = 0;
            _try = {};
            _nextChainFrame = 0;
            _reactionFrames = -1;
            return DecidePlaying();
        }
    }
    Waited("the level to start");
}

void AutoPlayer::DecidePlaying() {
    GodScript* god = GodScript::Instance.Get();
    GlimmetScript* board = GlimmetScript::Instance.Get();
    if (!god || !board) return Fail("the game went away");
    if (Shown(god->MenuWin) || Shown(god->MenuGameOver)) {
        LevelResult r;
        r.level = CurrentLevelNumber();
        r.won = Shown(god->MenuWin);
        r.score = board->CurrentScore();
        r.stars = r.won ? board->CurrentStars() : 0;
        r.frames = static_cast<std::int64_t>(_engine.FrameCount()) - _levelStartFrame;
        r.chains = _try.chains;
        r.longestChain = _try.longestChain;
        r.boostersMade = _try.boostersMade;
        _results.push_back(r);
        _attempt = r.won ? 0 : _attempt + 1;
        if (OnResult) OnResult(r);
        _phase = Phase::Result;
        _resultFrame = static_cast<std::int64_t>(_engine.FrameCount());
        _waiting = 0;
        return;
    }
    if (board->IsPaused()) {
        // Not ours to pause; resume through the window if it shows.
        if (Shown(board->PauseUI))
            if (Object* resume = board->PauseUI->FindChild("Resume")) TapIfReachable(resume);
        return;
    }
    BoardGrid grid;
    if (!ReadRestingBoard(*board, grid)) {
        _quietFrames = 0;
        return;
    }
    if (++_quietFrames < kQuietFramesNeeded) return;
    ChainPlan plan;
    if (_config.style == PlayerStyle::Casual) {
        if (!CasualChain(grid, plan)) return;
    } else {
        plan = FindBestChain(grid, _config.search);
    }
    if (plan.cells.empty()) return; // a board with no pair at all: wait for the clock
    // A chain cut by the clock scores nothing: start only one that ends in time.
    const int per = std::max(1, _config.framesPerItem);
    const float needs = static_cast<float>(plan.cells.size() * per + 2) / 60.0f;
    if (board->Countdown() <= needs) return;
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return Fail("no camera");
    bool first = true;
    Vec2 last;
    for (const CellPos& c : plan.cells) {
        const Fruit* f = Fruit::FruitMap[c.x][c.y].Get();
        last = camera->WorldToScreen(f->Owner().Position().XY());
        _actions.push_back({first ? Action::Down : Action::Move, last.x, last.y});
        for (int i = 1; i < per; ++i)
            _actions.push_back({Action::Wait});
        first = false;
    }
    _actions.push_back({Action::Up, last.x, last.y});
    ++_chains;
    ++_try.chains;
    _try.longestChain = std::max(_try.longestChain, static_cast<int>(plan.cells.size()));
    _try.boostersMade += ChainBooster(plan.cells.size()) != boosterItemTypes::None;
    _quietFrames = 0;
    if (_config.style == PlayerStyle::Casual) {
        const float interval = _own.Range(kCasualIntervalMin, kCasualIntervalMax);
        _nextChainFrame = static_cast<std::int64_t>(_engine.FrameCount()) + Frames(interval);
        _reactionFrames = -1;
    }
}

bool AutoPlayer::CasualChain(const BoardGrid& grid, ChainPlan& plan) {
    // The reaction counts from the board coming to rest (the quiet frames already waited).
    if (_reactionFrames < 0)
        _reactionFrames = Frames(_own.Range(kCasualReactionMin, kCasualReactionMax));
    if (_quietFrames < kQuietFramesNeeded + _reactionFrames) return false;
    if (static_cast<std::int64_t>(_engine.FrameCount()) < _nextChainFrame) return false;
    SearchLimits look;
    look.maxExpansions = kCasualLookExpansions;
    look.maxLength = _own.Value() < kCasualLongChance
                         ? kCasualLongMax
                         : _own.Range(kCasualShortMin, kCasualShortMax + 1);
    plan = FindBestChain(grid, look);
    return true;
}

void AutoPlayer::DecideResult() {
    GodScript* god = GodScript::Instance.Get();
    if (!god) return Fail("the game went away");
    // Leaves the result window up for resultWatchFrames before anything is tapped.
    if (static_cast<std::int64_t>(_engine.FrameCount()) - _resultFrame < _config.resultWatchFrames)
        return;
    const bool won = !_results.empty() && _results.back().won;
    const int level = CurrentLevelNumber();
    if (won) {
        if (level >= _last) return Finish();
        Object* next = Shown(god->MenuWin) ? god->MenuWin->FindChild("Next") : nullptr;
        if (!next || !next->ActiveInHierarchy())
            return Fail("the win window of level " + std::to_string(level) + " has no next button");
        if (!TapIfReachable(next)) {
            Waited("the next button");
            return;
        }
        // Moves on only once the tap is queued; a failed try returns above and leaves the level
        // number as it was.
        ++_index;
    } else {
        if (_attempt >= _config.attemptsPerLevel) {
            // Running out of attempts on the last level is a normal end, since no later level
            // depends on winning it.
            if (level >= _last) return Finish();
            return Fail("level " + std::to_string(level) + " was lost " + std::to_string(_attempt) +
                        " times; the next one stays locked");
        }
        Object* restart =
            Shown(god->MenuGameOver) ? god->MenuGameOver->FindChild("Restart") : nullptr;
        if (!restart) return Fail("the game-over window has no restart button");
        if (!TapIfReachable(restart)) {
            Waited("the restart button");
            return;
        }
    }
    _levelStartFrame =
        static_cast<std::int64_t>(_engine.FrameCount()) + 2; // the press lands on the release
    _phase = Phase::Starting;
    _waiting = 0;
}

void AutoPlayer::Finish() {
    // The player is not finished yet in this case: DecideLeaving sets the flag when the main menu
    // shows.
    if (_config.menuAtEnd) {
        _phase = Phase::Leaving;
        _waiting = 0;
        return;
    }
    _finished = true;
    _phase = Phase::Done;
}

// From the result window to the level pages, then home to the main menu.
void AutoPlayer::DecideLeaving() {
    GodScript* god = GodScript::Instance.Get();
    if (!god) return Fail("the game went away");
    if (Shown(god->MenuMain)) {
        _finished = true;
        _phase = Phase::Done;
        return;
    }
    // The result window is looked for first, and Home on the level pages is used only once no
    // result window shows. Both steps share one waiting count.
    Object* window = Shown(god->MenuWin)        ? god->MenuWin.Get()
                     : Shown(god->MenuGameOver) ? god->MenuGameOver.Get()
                                                : nullptr;
    Object* button = window                        ? window->FindChild("Levels")
                     : Shown(god->MenuSelectLevel) ? god->MenuSelectLevel->FindChild("Home")
                                                   : nullptr;
    if (!button || !TapIfReachable(button)) Waited("the way back to the main menu");
}

// Returns the number of frames stepped. A negative maxFrames means no limit, and 0 plays nothing.
// Input is queued before the step so that the frame can see it, and a step that returns false ends
// the loop uncounted.
std::int64_t PlayHeadless(engine::HeadlessRunner& runner, AutoPlayer& player,
                          std::int64_t maxFrames) {
    std::int64_t frames = 0;
    while (!player.Finished() && (maxFrames < 0 || frames < maxFrames)) {
        player.BeforeFrame();
        if (!runner.Step()) break;
        ++frames;
    }
    return frames;
}

// "7" gives 7 to 7 and "3-12" gives 3 to 12. "0", "5-3", "3-" and "1-2-3" are refused, and then
// `first` and `last` keep their values.
bool ParseLevelRange(const std::string& text, int& first, int& last) {
    auto number = [](const std::string& t, int& out) {
        // At most six digits, so std::stoi cannot go out of range and throw.
        if (t.empty() || t.size() > 6) return false;
        for (char c : t)
            if (c < '0' || c > '9') return false;
        out = std::stoi(t);
        return out >= 1;
    };
    const std::size_t dash = text.find('-');
    int a = 0, b = 0;
    if (dash == std::string::npos) {
        if (!number(text, a)) return false;
        b = a;
    } else if (!number(text.substr(0, dash), a) || !number(text.substr(dash + 1), b) || b < a) {
        return false;
    }
    first = a;
    last = b;
    return true;
}
