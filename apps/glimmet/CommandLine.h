#pragma once
// The command line of glimmet: which command runs, with which options. Every option is one row
// of the table in CommandLine.cpp (name, value, help, the commands that take it, how it is
// stored); the usage text is made from the same table.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class Command {
    Game,        // the game: in a window, or headless with --headless
    LevelsDump,  // glimmet levels dump: prints the level list
    LevelsCheck, // glimmet levels check: the built-in player plays every level, reports
    Help,        // --help: prints the usage, exits 0
};

struct CommandLine {
    Command command = Command::Game;
    bool headless = false;
    bool demo = false;
    int frames = 600;
    bool framesGiven = false;
    int autoFirst = 0; // levels the built-in player plays; 0: none
    int autoLast = 0;
    std::optional<std::uint64_t> seed; // none: seeded from the clock
    std::string screenshot;
    std::string dataDir;
    std::string file; // levels dump --file
    // levels check
    int checkFirst = 1, checkLast = 500;
    int jobs = 0; // 0: one per processor
    std::vector<std::string> players{"best"};
    int runs = 1;
    std::string out = ".";
    std::string stage; // headless: a staged moment to capture (a tool for looking at the looks)
    bool log = false;  // --log: the log on in a player build too
    int width = 0, height = 0; // --window-size; 0: the runner's own
};

struct ParsedCommandLine {
    std::optional<CommandLine> line; // none: a usage error, told in `error`
    std::string error;
};

/// args are the arguments after the program's name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);
ParsedCommandLine ParseCommandLine(int argc, char** argv);

/// The usage of every command and option.
std::string UsageText();
