#pragma once
// The built-in player: it looks at the scene (menus, the board's items, their colours, cells and
// physics) and plays a range of levels through pointer events only, as a person would: the
// main menu's Play, the level pages, the level button, the tutorial press, chains drawn item by
// item, the result window's buttons. It calls no game operation.
#include "engine/core/Random.h"
#include "game/board/ChainSearch.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Engine;
class HeadlessRunner;
class Object;
} // namespace engine

struct LevelResult {
    int level = 0;
    bool won = false;
    int score = 0;
    int stars = 0;
    std::int64_t frames = 0; // from the press that starts the level to its result window
    int chains = 0;          // chains drawn in this try
    int longestChain = 0;    // items in the longest of them
    int boostersMade = 0;    // chains long enough to leave a booster (6 items or more)
};

/// "level=7 won=true score=4890 stars=3 frames=3720"
std::string FormatResult(const LevelResult& r);

/// How the player chooses and draws its chains.
enum class PlayerStyle {
    Best,   // the highest-scoring chain the search finds, drawn as soon as the board settles
    Casual, // short obvious chains at a relaxed pace (a model, see AutoPlayer.cpp)
};

/// "best" or "casual".
const char* StyleName(PlayerStyle style);

struct PlayerConfig {
    PlayerStyle style = PlayerStyle::Best;
    /// The casual player's own draws (pace, chain length); the game's random numbers are not
    /// touched, so a seed's boards stay the same whichever player plays them.
    std::uint64_t seed = 1;
    int framesPerItem = 1;      // frames the pointer rests on each chain item
    int resultWatchFrames = 90; // the result window is watched this long before its button
    int attemptsPerLevel = 3;   // a lost level is restarted until won or this many tries
    int stuckFrames = 1200;     // waiting this long for the game to react fails the run
    bool menuAtEnd = false;     // after the last level, go back to the main menu (the demo)
    SearchLimits search;
};

class AutoPlayer {
public:
    /// Plays levels `first` to `last` of the game running on `engine`.
    AutoPlayer(engine::Engine& engine, int first, int last, PlayerConfig config = {});

    /// Looks at the scene as the last frame left it and queues the input of the next frame.
    /// Call it once before each frame.
    void BeforeFrame();

    /// Every level is played, or the run stopped (Failed).
    bool Finished() const { return _finished; }
    /// A level could not be started or played to its end; Failure says why.
    bool Failed() const { return !_failure.empty(); }
    const std::string& Failure() const { return _failure; }
    const std::vector<LevelResult>& Results() const { return _results; }
    /// Told each level result as soon as its window shows.
    std::function<void(const LevelResult&)> OnResult;

    /// Chains drawn so far and the search's view of the last one (for tests and benchmarks).
    int ChainsPlayed() const { return _chains; }

private:
    enum class Phase { Menus, Starting, Playing, Result, Leaving, Done };
    struct Action {
        enum Kind { Down, Move, Up, Wait } kind = Wait;
        float x = 0, y = 0;
    };

    void Decide();
    void DecideMenus();
    void DecideStarting();
    void DecidePlaying();
    /// The casual player's choice on a settled board; false while it waits.
    bool CasualChain(const BoardGrid& grid, ChainPlan& plan);
    void DecideResult();
    void DecideLeaving();
    void Finish();
    void Tap(engine::Object* button);
    /// Taps a UI object if a press there reaches it; false while something covers it.
    bool TapIfReachable(engine::Object* button);
    void Fail(std::string why);
    int CurrentLevelNumber() const { return _first + _index; }
    bool Waited(const char* what);

    engine::Engine& _engine;
    int _first;
    int _last;
    PlayerConfig _config;
    int _index = 0;   // level being played: _first + _index
    int _attempt = 0; // tries of the current level so far
    Phase _phase = Phase::Menus;
    std::deque<Action> _actions;
    bool _held = false;
    float _heldX = 0, _heldY = 0;
    std::int64_t _levelStartFrame = 0;
    std::int64_t _resultFrame = 0;
    int _waiting = 0; // frames without progress in the current phase
    int _quietFrames = 0;
    bool _finished = false;
    std::string _failure;
    std::vector<LevelResult> _results;
    int _chains = 0;
    LevelResult _try; // chain figures of the try being played
    engine::RandomSource _own;
    std::int64_t _nextChainFrame = 0; // casual: not before this frame
    int _reactionFrames = -1;         // casual: frames to wait once the board settles; -1: to draw
};

/// Steps the runner with the player until it finishes, the game quits or `maxFrames` have run
/// (negative: no limit). Returns the frames stepped.
std::int64_t PlayHeadless(engine::HeadlessRunner& runner, AutoPlayer& player,
                          std::int64_t maxFrames = -1);

/// Reads "7" or "1-10" into first and last; false (with nothing set) for anything else.
bool ParseLevelRange(const std::string& text, int& first, int& last);
