#pragma once
// glimmet levels check: the built-in player plays each level on its own, in worker processes
// (the engine keeps process-wide state: the current engine, the board's and menus' instances,
// the data folder), each game on a fresh temporary data folder, never the player's. A level's
// boards come from a seed made of (seed, level, run) alone, so its result is the same whatever
// the number of workers and whichever other levels are checked with it.
#include "game/levels/Map.h"
#include "game/player/AutoPlayer.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct LevelsCheckOptions {
    int first = 1;
    int last = 500;
    int jobs = 0; // worker processes; 0: one per processor this process may run on
    std::vector<PlayerStyle> players{PlayerStyle::Best};
    int runs = 1;
    std::uint64_t seed = 1; // the level list is the one a new game seeded so makes
    std::filesystem::path out = ".";
    bool log = false; // the game's log on the workers' stderr
    /// Changes a level before it is played (tests: a short clock, a target out of reach).
    std::function<void(Map&)> adjustLevel;
};

struct LevelRow {
    PlayerStyle player = PlayerStyle::Best;
    int level = 0;
    int target = 0;
    float timeLimit = 0;
    int run = 0;
    std::uint64_t seed = 0;
    LevelResult result;
    std::string error; // empty: the level was played to its result window
};

/// The boards' seed of one run of a level.
std::uint64_t LevelSeed(std::uint64_t seed, int level, int run);

/// Processors this process may run on (its affinity), at least 1.
int AvailableProcessors();

/// Plays one run of a level in this process on the scratch data folder `dataDir` (emptied
/// first). Errors (a level that is not there, a player that got stuck) come back in `error`.
LevelRow PlayLevel(const LevelsCheckOptions& options, PlayerStyle player, int level, int run,
                   const std::filesystem::path& dataDir);

/// Plays every (player, level, run) in `options.jobs` worker processes. Rows come back ordered
/// by player, level and run. `progress` (may be empty) hears each row as it arrives, with the
/// count done so far and the total.
std::vector<LevelRow> CheckLevels(const LevelsCheckOptions& options,
                                  const std::function<void(const LevelRow&, int, int)>& progress);

/// The CSV file: a header, then one line per row.
std::string LevelsCsv(const std::vector<LevelRow>& rows);

/// The summary of one player's rows: levels won, the share of runs with three stars, the ten
/// levels with the lowest median score / target.
std::string LevelsSummary(const std::vector<LevelRow>& rows, PlayerStyle player);

/// The whole command: checks, writes DIR/levels.csv and the charts, prints the summary.
/// Returns the exit status (0; 1 when a level could not be checked or a file not written).
int RunLevelsCheck(const LevelsCheckOptions& options);
