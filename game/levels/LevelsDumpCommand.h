#pragma once
// `glimmet levels dump [--data-dir DIR | --file PATH]`: prints the level list, one JSON object
// per record and line, keyed by the names of Map's fields, in list order. It never writes.
//   --data-dir DIR  the level list file of the data directory DIR
//   --file PATH     one level list file
// Without either, the game's own data directory is used as with --data-dir.
#include <string>

class Map;

/// Dumps `file`, or when it is empty the level list file of `dataDir` (empty: the game's own data
/// directory). Returns the process exit code: 0, or 1 when there is no file or it cannot be read
/// as a level list (told on stderr).
int RunLevelsDump(const std::string& dataDir, const std::string& file);

/// One record as the line the command prints (without the newline).
std::string LevelJson(const Map& m);
