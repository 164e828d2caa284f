#pragma once
// Single-bit damage to the level file, loaded as the game loads it (the harness and the
// preference store's run are in tests/engine/storage/BitFlips.h).
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/levels/FileUtils.h"
#include "game/levels/MapListCodec.h"
#include "tests/engine/storage/BitFlips.h"
#include "tests/game/levels/FixtureRecords.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace bitflips {

// Levels 1..won won (with stars and a best score of at least the target), the next one open.
inline std::vector<Map> WithProgress(std::vector<Map> maps, int won) {
    for (int i = 0; i < won; ++i) {
        maps[i].Win = true;
        maps[i].Locked = false;
        maps[i].Stars = 1 + i % 3;
        maps[i].HightScore = maps[i].TargetScore + 37 * i;
    }
    maps[won].Locked = false;
    return maps;
}

inline int Won(const std::vector<Map>& maps) {
    return static_cast<int>(
        std::count_if(maps.begin(), maps.end(), [](const Map& m) { return m.Win; }));
}

// The level file with `won` levels won, saved by the game after one with won - 1 (its backup),
// then flipped; withRecord false drops the check record (a file of an older version).
inline Tally FlipLevelFile(int won, std::size_t leading, int random, bool withRecord) {
    const fs::path dir = ScratchFolder("bitflip");
    fs::remove_all(dir);
    engine::Engine host; // holds the data folder
    host.SetDataPath(dir);
    engine::Random::Source().Seed(7);
    std::vector<Map> fresh;
    {
        engine::LogCapture quiet;
        fresh = FileUtils("DataFile", "MapDataBrelo2.dat").GetLevels();
    }
    const std::vector<Map> previous = WithProgress(fresh, won - 1);
    const std::vector<Map> current = WithProgress(fresh, won);
    const fs::path folder = dir / "DataFile";
    const fs::path file = folder / "MapDataBrelo2.dat";
    std::map<std::string, std::string> saved;
    {
        engine::LogCapture quiet;
        fs::remove_all(folder);
        FileUtils utils("DataFile", "MapDataBrelo2.dat");
        utils.SaveAllLevels(previous);
        utils.SaveAllLevels(current);
        for (const auto& e : fs::directory_iterator(folder))
            saved[e.path().filename().string()] = Slurp(e.path());
    }
    if (!withRecord) saved.erase("MapDataBrelo2.dat.check");
    const std::string good = saved.at("MapDataBrelo2.dat");
    const std::string backup = saved.at("MapDataBrelo2.dat.bak");

    Tally t;
    for (const auto& [byte, bit] : Flips(good.size(), leading, random, 2024)) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& [name, bytes] : saved)
            Spit(folder / name, bytes);
        std::string bytes = good;
        bytes[byte] = static_cast<char>(bytes[byte] ^ (1 << bit));
        Spit(file, bytes);
        engine::LogCapture log;
        // As the menu asks, with the stored highest won level, then one more save of what it
        // shows (the next win rotates the file into the backup).
        FileUtils utils("DataFile", "MapDataBrelo2.dat");
        const std::vector<Map> loaded = utils.GetLevels(won);
        utils.SaveAllLevels(loaded);
        const std::string after = Slurp(file.string() + ".bak");
        t.backupLost += after != backup && after != good;
        ++t.flips;
        if (SameRecords(loaded, current))
            ++t.kept;
        else if (Warned(log))
            ++t.warned;
        else if (Won(loaded) == 0)
            ++t.resets;
        else if (Won(loaded) < won)
            ++t.shortened;
        else
            ++t.changed;
    }
    fs::remove_all(dir);
    return t;
}

} // namespace bitflips
