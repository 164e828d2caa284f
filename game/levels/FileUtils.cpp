#include "game/levels/FileUtils.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Services.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/FileWriter.h"
#include "game/levels/LevelRules.h"
#include "game/levels/MapListCodec.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The list is some 35 KB; anything past this is not one, and is not read whole.
constexpr std::size_t kMaxFileBytes = 16u << 20;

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

// Moves a damaged file out of the way of the next save, keeping it for inspection. False when it
// is still in place.
bool MoveAside(const std::string& path) {
    const std::string stem = path + ".corrupt-" + UtcStamp();
    std::string target = stem;
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(target, ec)); ++n)
        target = stem + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (!ec) {
        engine::Log::Error(kLogPrefix + "moved " + path + " aside as " + target);
        return true;
    }
    // Renaming within one folder should not fail; if it does, keep a copy all the same.
    std::error_code copyError;
    fs::copy_file(path, target, copyError);
    engine::Log::Error(kLogPrefix + "could not move " + path + " aside (" + ec.message() + ")" +
                       (copyError ? ", nor copy it" : "; copied it to " + target));
    return false;
}

// One generation of the file (the file itself or its backup) as read at start-up.
struct Generation {
    enum class Kind {
        Missing,
        Unreadable, // an I/O error, a link, not a file: nothing is known of its bytes
        Damaged,    // bytes that are no level list the game could play
        NullRoot,
        List,
    };
    Kind kind = Kind::Missing;
    std::vector<Map> maps;
    // Unreadable, Damaged, NullRoot: why. List: how it differs from what the game writes
    // (empty: not at all).
    std::string problem;

    bool Clean() const { return kind == Kind::List && problem.empty(); }
    bool Usable() const { return kind == Kind::List; }
};

Generation ReadGeneration(const std::string& path, int maxWinLevel) {
    using Kind = Generation::Kind;
    Generation g;
    std::string bytes;
    const engine::ReadResult r = engine::ReadFileBounded(path, bytes, kMaxFileBytes);
    switch (r.outcome) {
    case engine::ReadOutcome::Missing:
        return g;
    case engine::ReadOutcome::Failed:
        g.kind = Kind::Unreadable;
        g.problem = r.error;
        return g;
    case engine::ReadOutcome::TooLarge:
        g.kind = Kind::Damaged;
        g.problem = r.error;
        return g;
    case engine::ReadOutcome::Read:
        break;
    }
    MapListCodec::Decoded d = MapListCodec::Decode(bytes);
    if (d.status == MapListCodec::DecodeStatus::NullRoot) {
        g.kind = Kind::NullRoot;
        g.problem = path + " holds a null list";
        return g;
    }
    g.kind = Kind::Damaged;
    if (d.status == MapListCodec::DecodeStatus::Invalid) {
        g.problem = path + " is not a level list: " + d.error;
        return g;
    }
    // The menu finds levels by their place in the list.
    for (std::size_t i = 0; i < d.maps.size(); ++i) {
        if (d.maps[i].Level != static_cast<std::int32_t>(i + 1)) {
            g.problem = path + " is not in level order: record " + std::to_string(i + 1) +
                        " is level " + std::to_string(d.maps[i].Level);
            return g;
        }
    }
    g.kind = Kind::List;
    g.problem = LevelRules::Problem(d.maps, maxWinLevel, engine::Application::IsDebugBuild());
    if (!g.problem.empty()) g.problem = path + " is not as the game wrote it: " + g.problem;
    g.maps = std::move(d.maps);
    return g;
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

std::vector<Map> FileUtils::GetLevels(int maxWinLevel) {
    std::optional<std::vector<Map>> list = LoadListOfMaps(maxWinLevel);
    if (list && list->size() >= static_cast<std::size_t>(LevelRules::LevelCount))
        return std::move(*list);
    if (list) {
        const int count = static_cast<int>(list->size());
        std::vector<Map> more = GenerateDefaultListOfMaps(count + 1, LevelRules::LevelCount);
        list->insert(list->end(), std::make_move_iterator(more.begin()),
                     std::make_move_iterator(more.end()));
    } else {
        list = GenerateDefaultListOfMaps(1, LevelRules::LevelCount);
    }
    SaveAllLevels(&*list);
    return std::move(*list);
}

// Plays the newest generation that is as the game wrote it; failing that, the file's own list
// if it is one (a shorter list is extended by the caller), else the backup's; failing all, none
// (the caller generates). A damaged file is moved aside before anything is saved; a file or
// backup that cannot be read is left alone and nothing is saved over it in this run.
std::optional<std::vector<Map>> FileUtils::LoadListOfMaps(int maxWinLevel) {
    using Kind = Generation::Kind;
    const std::string backupPath = BackupPath(_path);
    // Left by a process killed in the middle of a save.
    engine::RemoveStaleTempFiles(_path);
    engine::RemoveStaleTempFiles(backupPath);
    Generation file = ReadGeneration(_path, maxWinLevel);
    if (file.Clean()) return std::move(file.maps);
    _fileClean = false;
    Generation backup = ReadGeneration(backupPath, maxWinLevel);

    if (file.kind == Kind::Missing && backup.kind == Kind::Missing) {
        _fileClean = true;
        engine::Log::Info(kLogPrefix + "nothing to load ===");
        return std::nullopt;
    }
    for (const Generation* g : {&file, &backup}) {
        if (g->kind != Kind::Unreadable) continue;
        _savesOff = true;
        engine::Log::Error(kLogPrefix + g->problem +
                           "; it is left as it is, and no save replaces it in this run");
    }
    if (file.kind == Kind::Missing)
        // Only a file moved aside leaves a backup without the file.
        engine::Log::Warning(kLogPrefix + _path + " is missing; reading " + backupPath);
    else if (file.kind != Kind::Unreadable)
        engine::Log::Error(kLogPrefix + file.problem);

    Generation* chosen = nullptr;
    if (backup.Clean())
        chosen = &backup;
    else if (file.Usable())
        chosen = &file;
    else if (backup.Usable())
        chosen = &backup;
    if (chosen == &file) {
        engine::Log::Warning(kLogPrefix + "no backup as the game wrote it; playing " + _path +
                             " as it is");
        Repair(file.maps);
        return std::move(file.maps);
    }
    if (backup.kind != Kind::Missing && backup.kind != Kind::Unreadable && !backup.Clean())
        engine::Log::Error(kLogPrefix + backup.problem);
    const bool fileDamaged = file.kind == Kind::Damaged || file.kind == Kind::NullRoot ||
                             (file.kind == Kind::List && chosen);
    if (fileDamaged && !_savesOff && !MoveAside(_path)) _savesOff = true;
    if (!chosen) {
        if ((backup.kind == Kind::Damaged || backup.kind == Kind::NullRoot) && !_savesOff)
            MoveAside(backupPath);
        return std::nullopt;
    }
    engine::Log::Warning(kLogPrefix + "using the backup " + backupPath);
    Repair(backup.maps);
    // Put the recovered list back in place at once; the backup stays as it is.
    if (!_savesOff) SaveAllLevels(&backup.maps);
    return std::move(backup.maps);
}

void FileUtils::SaveAllLevels(const std::vector<Map>* ListOfMapsToSave) {
    if (std::optional<SaveJob> job = PrepareSave(ListOfMapsToSave)) static_cast<void>(job->Run());
}

void FileUtils::SaveAllLevelsVia(engine::FileWriter& writer, const std::vector<Map>& list,
                                 std::function<void(bool written)> done) {
    if (std::optional<SaveJob> job = PrepareSave(&list))
        writer.Post(job->path, [job = std::move(*job), done = std::move(done)] {
            const bool written = job.Run();
            if (done) done(written);
        });
}

std::optional<FileUtils::SaveJob> FileUtils::PrepareSave(const std::vector<Map>* list) {
    if (!list) {
        engine::Log::Info(kLogPrefix + "nothing to save ===");
        return std::nullopt;
    }
    if (_savesOff) {
        engine::Log::Info(kLogPrefix + "not saved: the level file could not be read at start ===");
        return std::nullopt;
    }
    engine::Log::Info(kLogPrefix + "SaveAllLevels ===");
    SaveJob job{_path, (engine::PersistentDataPath() / _folderName).string(),
                MapListCodec::Encode(*list), _fileClean};
    // A save that fails leaves the file as it was: one that loaded cleanly, or one moved aside
    // (the file is gone), or one kept in place with saves off. Either way the next save may make
    // the file on disk its backup.
    _fileClean = true;
    return job;
}

bool FileUtils::SaveJob::Run() const {
    std::error_code ec;
    if (!fs::exists(path, ec)) fs::create_directories(folder, ec);
    // The generation being replaced becomes the backup only if it loaded cleanly: a damaged one
    // must never take a good backup's place.
    const engine::WriteResult result =
        rotate ? engine::WriteFileAtomically(path, bytes, BackupPath(path))
               : engine::WriteFileAtomically(path, bytes);
    if (!result.ok) engine::Log::Error(kLogPrefix + "could not save " + path + ": " + result.error);
    return result.ok;
}

InlineVector<std::int32_t, 7> FileUtils::ColourSet(const std::array<int, 3>& excluded) {
    return LevelRules::ColourSet(excluded);
}

std::vector<Map> FileUtils::GenerateDefaultListOfMaps(int firstLevelNumber, int lastLevelNumber) {
    std::vector<Map> maps;
    if (lastLevelNumber >= firstLevelNumber)
        maps.reserve(static_cast<std::size_t>(lastLevelNumber - firstLevelNumber + 1));
    for (int n = firstLevelNumber; n <= lastLevelNumber; ++n) {
        Map& m = maps.emplace_back();
        m.Level = n;
        m.LimitTime = LevelRules::LimitTimeOf(n);
        m.Fruits = DrawColourSet();
        m.TargetScore = LevelRules::TargetScoreOf(n);
        m.Freeze = n <= 21 ? LevelRules::FixedFreezeOf(n) : engine::Random::Range(4, 7);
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
