#pragma once
// `glimmet levels dump [--data-dir DIR | --file PATH]`: prints the level list, one JSON object
// per record and line, keyed by the names of Map's fields, in list order.
//   --data-dir DIR  does what the game does at start-up in DIR (a fresh one gets its 500 levels)
//   --file PATH     reads one level list file as it is, writing nothing
// Without either, the game's own data directory is used as with --data-dir.
#include <string>

class Map;

/// argv holds the arguments after "levels dump". Returns the process exit code: 0, 1 when the
/// file cannot be read as a level list, 2 for a usage error.
int RunLevelsDump(int argc, char** argv);

/// One record as the line the command prints (without the newline).
std::string LevelJson(const Map& m);
