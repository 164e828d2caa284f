#include "game/levels/FileUtils.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/storage/AtomicFile.h"
#include "game/levels/MapListCodec.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int kLevelCount = 500;

// Target score and ice count of levels 1 to 21.
constexpr std::array<int, 21> kTargetScores = {1500, 1600, 1700, 1800, 2000, 2200, 2300,
                                               2600, 2900, 3000, 3200, 3300, 3600, 3800,
                                               4000, 4200, 4300, 4400, 4500, 4600, 4700};
constexpr std::array<int, 21> kFreezes = {1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3,
                                          3, 3, 3, 4, 4, 4, 4, 4, 4, 4};

const std::string kLogPrefix = "=== FileUtils === ";

std::string BackupPath(const std::string& path) {
    return path + ".bak";
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &tm);
    return text;
}

// Moves an unreadable file out of the way of the next save, keeping it for inspection.
void MoveAside(const std::string& path) {
    const std::string stem = path + ".corrupt-" + UtcStamp();
    std::string target = stem;
    std::error_code ec;
    for (int n = 1; fs::exists(target, ec); ++n)
        target = stem + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (!ec) {
        engine::Log::Error(kLogPrefix + "moved " + path + " aside as " + target);
        return;
    }
    // Renaming within one folder should not fail; if it does, keep a copy all the same.
    std::error_code copyError;
    fs::copy_file(path, target, copyError);
    engine::Log::Error(kLogPrefix + "could not move " + path + " aside (" + ec.message() + ")" +
                       (copyError ? ", nor copy it" : "; copied it to " + target));
}

enum class Read { Ok, NullRoot, Unusable };

// Reads one generation of the file. An unusable one is reported with the reason.
Read ReadGeneration(const std::string& path, std::vector<Map>& maps) {
    std::string bytes, error;
    if (!engine::ReadWholeFile(path, bytes, &error)) {
        engine::Log::Error(kLogPrefix + "cannot read " + path + ": " + error);
        return Read::Unusable;
    }
    MapListCodec::Decoded d = MapListCodec::Decode(bytes);
    if (d.status == MapListCodec::DecodeStatus::NullRoot) return Read::NullRoot;
    if (d.status == MapListCodec::DecodeStatus::Invalid) {
        engine::Log::Error(kLogPrefix + path + " is not a level list: " + d.error);
        return Read::Unusable;
    }
    for (std::size_t i = 0; i < d.maps.size(); ++i) {
        if (d.maps[i].Level != static_cast<std::int32_t>(i + 1)) {
            engine::Log::Error(kLogPrefix + path + " is not in level order: record " +
                               std::to_string(i + 1) + " is level " +
                               std::to_string(d.maps[i].Level));
            return Read::Unusable;
        }
    }
    maps = std::move(d.maps);
    return Read::Ok;
}

// Three distinct excluded positions, each drawn again while it repeats an earlier one.
InlineVector<std::int32_t, 7> DrawColourSet() {
    std::array<int, 3> excluded{};
    for (int k = 0; k < 3; ++k) {
        do
            excluded[k] = engine::Random::Range(0, 8);
        while (std::find(excluded.begin(), excluded.begin() + k, excluded[k]) !=
               excluded.begin() + k);
    }
    return FileUtils::ColourSet(excluded);
}

// The board draws colours from entries 0 to 4 and the level buttons show Stars markers out of
// three: a record outside that gets usable values rather than a crash.
void Repair(std::vector<Map>& maps) {
    for (Map& m : maps) {
        const bool coloursOk =
            m.Fruits.size() >= 5 && std::all_of(m.Fruits.begin(), m.Fruits.begin() + 5,
                                                [](int c) { return c >= 1 && c <= 8; });
        if (!coloursOk) {
            engine::Log::Warning(kLogPrefix + "level " + std::to_string(m.Level) +
                                 " has no usable colours; new ones are drawn");
            m.Fruits = DrawColourSet();
        }
        if (m.Stars < 0 || m.Stars > 3) {
            engine::Log::Warning(kLogPrefix + "level " + std::to_string(m.Level) + " has " +
                                 std::to_string(m.Stars) + " stars; kept within 0 to 3");
            m.Stars = std::clamp(m.Stars, 0, 3);
        }
    }
}

} // namespace

FileUtils::FileUtils(std::string curFolderName, std::string curFileName)
    : _path(engine::PersistentDataPath().string() + "/" + curFolderName + "/" + curFileName),
      _folderName(std::move(curFolderName)) {}

std::vector<Map> FileUtils::GetLevels() {
    std::optional<std::vector<Map>> list = LoadListOfMaps();
    if (list && list->size() >= static_cast<std::size_t>(kLevelCount)) return std::move(*list);
    if (list) {
        const int count = static_cast<int>(list->size());
        std::vector<Map> more = GenerateDefaultListOfMaps(count + 1, kLevelCount);
        list->insert(list->end(), std::make_move_iterator(more.begin()),
                     std::make_move_iterator(more.end()));
    } else {
        list = GenerateDefaultListOfMaps(1, kLevelCount);
    }
    SaveAllLevels(&*list);
    return std::move(*list);
}

std::optional<std::vector<Map>> FileUtils::LoadListOfMaps() {
    const std::string backup = BackupPath(_path);
    // Left by a process killed in the middle of a save.
    engine::RemoveStaleTempFiles(_path);
    engine::RemoveStaleTempFiles(backup);
    std::error_code ec;
    std::vector<Map> maps;
    if (!fs::exists(_path, ec)) {
        if (!fs::exists(backup, ec)) {
            engine::Log::Info(kLogPrefix + "nothing to load ===");
            return std::nullopt;
        }
        // Only a file moved aside leaves a backup without the file: the backup is the last
        // good generation.
        engine::Log::Warning(kLogPrefix + _path + " is missing; reading " + backup);
    } else {
        switch (ReadGeneration(_path, maps)) {
        case Read::Ok:
            Repair(maps);
            return maps;
        case Read::NullRoot:
            return std::nullopt;
        case Read::Unusable:
            MoveAside(_path);
            break;
        }
    }
    if (!fs::exists(backup, ec)) return std::nullopt;
    switch (ReadGeneration(backup, maps)) {
    case Read::Ok:
        engine::Log::Warning(kLogPrefix + "using the backup " + backup);
        Repair(maps);
        // Put the recovered list back in place at once; the backup stays as it is.
        SaveAllLevels(&maps);
        return maps;
    case Read::NullRoot:
        return std::nullopt;
    case Read::Unusable:
        MoveAside(backup);
        return std::nullopt;
    }
    return std::nullopt;
}

void FileUtils::SaveAllLevels(const std::vector<Map>* ListOfMapsToSave) {
    if (!ListOfMapsToSave) {
        engine::Log::Info(kLogPrefix + "nothing to save ===");
        return;
    }
    engine::Log::Info(kLogPrefix + "SaveAllLevels ===");
    std::error_code ec;
    if (!fs::exists(_path, ec))
        fs::create_directories(engine::PersistentDataPath() / _folderName, ec);
    const std::string bytes = MapListCodec::Encode(*ListOfMapsToSave);
    const engine::WriteResult result = engine::WriteFileAtomically(_path, bytes, BackupPath(_path));
    if (!result.ok)
        engine::Log::Error(kLogPrefix + "could not save " + _path + ": " + result.error);
}

InlineVector<std::int32_t, 7> FileUtils::ColourSet(const std::array<int, 3>& excluded) {
    auto isExcluded = [&](int position) {
        return std::find(excluded.begin(), excluded.end(), position) != excluded.end();
    };
    InlineVector<std::int32_t, 7> fruits(7, 0);
    int cursor = 0;
    for (int slot = 0; slot < 5; ++slot) {
        if (isExcluded(cursor)) ++cursor; // once: the next position is not tested again
        fruits[slot] = cursor + 1;        // the pool holds colour p + 1 at position p
        ++cursor;
    }
    return fruits;
}

std::vector<Map> FileUtils::GenerateDefaultListOfMaps(int firstLevelNumber, int lastLevelNumber) {
    std::vector<Map> maps;
    if (lastLevelNumber >= firstLevelNumber)
        maps.reserve(static_cast<std::size_t>(lastLevelNumber - firstLevelNumber + 1));
    for (int n = firstLevelNumber; n <= lastLevelNumber; ++n) {
        Map& m = maps.emplace_back();
        m.Level = n;
        m.LimitTime = static_cast<float>(61 + 2 * (n - 1));
        m.Fruits = DrawColourSet();
        if (n <= 21) {
            m.TargetScore = kTargetScores[n - 1];
            m.Freeze = kFreezes[n - 1];
        } else {
            m.TargetScore = 2600 + 100 * n;
            m.Freeze = engine::Random::Range(4, 7);
        }
        m.Power1 = n <= 16 ? engine::Random::Range(0, 2) : engine::Random::Range(1, 3);
        m.Power2 = n <= 16 ? engine::Random::Range(0, 2) : engine::Random::Range(2, 5);
        m.Power3 = 0;
        m.Stars = 0;
        m.Locked = n != 1;
        m.Win = false;
        m.HightScore = 0;
    }
    return maps;
}
