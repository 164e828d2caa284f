#pragma once
// The levels check's picture of one player: score / target over the levels (median and range
// over the runs), the thresholds of one, two and three stars as lines, won and lost marked.
#include "engine/render/Image.h"
#include "game/player/LevelsCheck.h"

#include <filesystem>
#include <string>
#include <vector>

/// The chart of `player`'s rows (rows with an error are left out; a level with none left shows
/// a grey mark at the bottom).
engine::Image LevelsChart(const std::vector<LevelRow>& rows, PlayerStyle player);

/// Writes LevelsChart as a PNG; false (with `error`) when it cannot.
bool WriteLevelsChart(const std::vector<LevelRow>& rows, PlayerStyle player,
                      const std::filesystem::path& path, std::string* error = nullptr);
