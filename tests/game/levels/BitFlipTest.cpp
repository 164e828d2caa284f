// Single-bit damage to a level file with progress: every flip of the first 400 bytes and 2,000
// flips anywhere. A flip may cost the last win when the backup is used, but never silently, and
// it never resets or shortens the progress.
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "game/levels/FileUtils.h"
#include "game/levels/MapListCodec.h"
#include "tests/game/levels/FixtureRecords.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Levels 1..won won (with stars and a best score of at least the target), the next one open.
std::vector<Map> WithProgress(std::vector<Map> maps, int won) {
    for (int i = 0; i < won; ++i) {
        maps[i].Win = true;
        maps[i].Locked = false;
        maps[i].Stars = 1 + i % 3;
        maps[i].HightScore = maps[i].TargetScore + 37 * i;
    }
    maps[won].Locked = false;
    return maps;
}

int Won(const std::vector<Map>& maps) {
    return static_cast<int>(
        std::count_if(maps.begin(), maps.end(), [](const Map& m) { return m.Win; }));
}

void Spit(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

struct Tally {
    int flips = 0;
    int kept = 0;      // the list as it was
    int warned = 0;    // another list, with a warning or error in the log
    int resets = 0;    // no won level left, no warning
    int shortened = 0; // fewer won levels, no warning
    int changed = 0;   // the progress kept, other values changed, no warning
};

} // namespace

TEST(LevelFileBitFlips, NoFlipResetsOrShortensTheProgressUnseen) {
    const fs::path root =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path dir = root / ("glimmet-bitflip-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    engine::SetPersistentDataPath(dir);
    engine::Random::Source().Seed(7);
    std::vector<Map> fresh;
    {
        engine::LogCapture quiet;
        fresh = FileUtils("DataFile", "MapDataBrelo2.dat").GetLevels();
    }
    const std::vector<Map> previous = WithProgress(fresh, 299);
    const std::vector<Map> current = WithProgress(fresh, 300);
    const std::string good = MapListCodec::Encode(current);
    const std::string backup = MapListCodec::Encode(previous);
    const fs::path file = dir / "DataFile" / "MapDataBrelo2.dat";

    std::vector<std::pair<std::size_t, int>> flips;
    for (std::size_t byte = 0; byte < 400; ++byte)
        for (int bit = 0; bit < 8; ++bit)
            flips.emplace_back(byte, bit);
    std::mt19937 rng(2024);
    for (int n = 0; n < 2000; ++n)
        flips.emplace_back(rng() % good.size(), static_cast<int>(rng() % 8));

    Tally t;
    for (const auto& [byte, bit] : flips) {
        fs::remove_all(dir / "DataFile");
        fs::create_directories(dir / "DataFile");
        std::string bytes = good;
        bytes[byte] = static_cast<char>(bytes[byte] ^ (1 << bit));
        Spit(file, bytes);
        Spit(file.string() + ".bak", backup);
        engine::LogCapture log;
        // As the menu asks, with the stored highest won level.
        const std::vector<Map> loaded = FileUtils("DataFile", "MapDataBrelo2.dat").GetLevels(300);
        const bool warned = std::any_of(log.Lines().begin(), log.Lines().end(), [](const auto& l) {
            return l.level != engine::LogLevel::Info;
        });
        ++t.flips;
        if (SameRecords(loaded, current))
            ++t.kept;
        else if (warned)
            ++t.warned;
        else if (Won(loaded) == 0)
            ++t.resets;
        else if (Won(loaded) < 300)
            ++t.shortened;
        else
            ++t.changed;
    }
    engine::SetPersistentDataPath({});
    fs::remove_all(dir);
    std::printf("%d flips: %d kept, %d other list with a warning; unseen: %d resets, %d "
                "shortened, %d changed values\n",
                t.flips, t.kept, t.warned, t.resets, t.shortened, t.changed);
    RecordProperty("unseen_changes", t.changed);
    EXPECT_EQ(t.resets, 0);
    EXPECT_EQ(t.shortened, 0);
}
