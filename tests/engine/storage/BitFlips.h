#pragma once
// Single-bit damage to a saved store, loaded as the game loads it: what the player is shown,
// and whether the log says so. The flip harness and the preference store's run; the level
// file's is in tests/game/levels/BitFlips.h. Used by the quick tests and the long storage soak.
#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace bitflips {

namespace fs = std::filesystem;

struct Tally {
    int flips = 0;
    int kept = 0;       // the store as it was
    int warned = 0;     // another store, with a warning or error in the log
    int resets = 0;     // nothing of the progress left, no warning
    int shortened = 0;  // less progress, no warning
    int changed = 0;    // the progress kept, other values changed, no warning
    int backupLost = 0; // the backup no longer the clean generation after a load and a save

    void Print(const char* what) const {
        std::printf("%s: %d flips: %d kept, %d other with a warning; unseen: %d resets, %d "
                    "shortened, %d changed values; backup overwritten %d times\n",
                    what, flips, kept, warned, resets, shortened, changed, backupLost);
    }
};

inline std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void Spit(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Every bit of the first `leading` bytes, then `random` bits anywhere.
inline std::vector<std::pair<std::size_t, int>> Flips(std::size_t size, std::size_t leading,
                                                      int random, unsigned seed) {
    std::vector<std::pair<std::size_t, int>> flips;
    for (std::size_t byte = 0; byte < std::min(leading, size); ++byte)
        for (int bit = 0; bit < 8; ++bit)
            flips.emplace_back(byte, bit);
    std::mt19937 rng(seed);
    for (int n = 0; n < random; ++n)
        flips.emplace_back(rng() % size, static_cast<int>(rng() % 8));
    return flips;
}

inline bool Warned(const engine::LogCapture& log) {
    return std::any_of(log.Lines().begin(), log.Lines().end(),
                       [](const auto& l) { return l.level != engine::LogLevel::Info; });
}

inline fs::path ScratchFolder(const std::string& name) {
    const fs::path root =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    return root / ("glimmet-" + name + "-" + std::to_string(::getpid()));
}

// A preference store as the game keeps one, saved twice, the file flipped.
inline Tally FlipPreferences(std::size_t leading, int random, bool withRecord) {
    const fs::path dir = ScratchFolder("prefsflip");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto fill = [](engine::PreferenceStore& s, int level) {
        s.SetInt("MaxWinLevel", level);
        s.SetInt("cntAL54389", 40 + level);
        s.SetInt("gui493", 1);
        s.SetFloat("MusicVolume", 0.75f);
        s.SetFloat("SoundVolume", 0.5f);
        s.SetString("my_language", "Russian");
    };
    std::map<std::string, std::string> saved;
    {
        engine::LogCapture quiet;
        engine::PreferenceStore store(dir);
        fill(store, 29);
        store.Save();
        fill(store, 30);
        store.Save();
        for (const auto& e : fs::directory_iterator(dir))
            saved[e.path().filename().string()] = Slurp(e.path());
    }
    if (!withRecord) saved.erase("prefs.txt.check");
    const std::string good = saved.at("prefs.txt");
    const std::string backup = saved.at("prefs.txt.bak");
    engine::PreferenceStore::Entries current;
    engine::PreferenceStore::Parse(good, current);

    Tally t;
    for (const auto& [byte, bit] : Flips(good.size(), leading, random, 4048)) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& [name, bytes] : saved)
            Spit(dir / name, bytes);
        std::string bytes = good;
        bytes[byte] = static_cast<char>(bytes[byte] ^ (1 << bit));
        Spit(dir / "prefs.txt", bytes);
        engine::LogCapture log;
        engine::PreferenceStore store(dir);
        const engine::PreferenceStore::Entries loaded = store.AllEntries();
        store.SetInt("cntAL54389", store.GetInt("cntAL54389") + 1); // the next launch saves
        store.Save();
        const std::string after = Slurp(dir / "prefs.txt.bak");
        t.backupLost += after != backup && after != good;
        ++t.flips;
        const int level = store.GetInt("MaxWinLevel", 0);
        if (loaded == current)
            ++t.kept;
        else if (Warned(log))
            ++t.warned;
        else if (loaded.empty())
            ++t.resets;
        else if (level < 30)
            ++t.shortened;
        else
            ++t.changed;
    }
    fs::remove_all(dir);
    return t;
}

} // namespace bitflips
