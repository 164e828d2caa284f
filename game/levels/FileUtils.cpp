/*
 * Loads, repairs, generates and saves the level list kept in one durable file. GetLevels is the
 * way in: LoadListOfMaps lets the file choose between its two generations by the verdicts of
 * Judge, Repair fixes a chosen list that is not clean, and GenerateDefaultListOfMaps supplies
 * levels that are absent. Both save routes go through PrepareSave, which encodes the list at once,
 * so the job that later writes it needs nothing from the caller's records.
 */
#include "game/levels/FileUtils.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Services.h"
#include "engine/storage/FileWriter.h"
#include "game/levels/LevelRules.h"
#include "game/levels/MapListCodec.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::string kLogPrefix = "=== FileUtils === ";

// What the bytes of one generation are to the game; maps gets the list when it is one.
engine::Verdict Judge(std::string_view bytes, int maxWinLevel, std::vector<Map>& maps) {
    using Kind = engine::Verdict::Kind;
    // The early returns leave kind at its default and set only problem; maps is filled just for a
    // list that decodes and is in level order.
    engine::Verdict v;
    MapListCodec::Decoded d = MapListCodec::Decode(std::string(bytes));
    if (d.status == MapListCodec::DecodeStatus::NullRoot) {
        v.problem = "it holds a null list";
        return v;
    }
    if (d.status == MapListCodec::DecodeStatus::Invalid) {
        v.problem = "it is not a level list: " + d.error;
        return v;
    }
    // The menu finds levels by their place in the list.
    for (std::size_t i = 0; i < d.maps.size(); ++i) {
        if (d.maps[i].Level != static_cast<std::int32_t>(i + 1)) {
            v.problem = "it is not in level order: record " + std::to_string(i + 1) + " is level " +
                        std::to_string(d.maps[i].Level);
            return v;
        }
    }
    v.problem = LevelRules::Problem(d.maps, maxWinLevel, engine::Application::IsDebugBuild());
    v.kind = v.problem.empty() ? Kind::Clean : Kind::Usable;
    v.progress = FileUtils::Progress(d.maps);
    // Encoding has to come before the move below takes the records out of d.maps. A list that is
    // merely usable gets no canonical bytes, as Repair may still change it.
    if (v.kind == Kind::Clean) v.canonical = MapListCodec::Encode(d.maps);
    maps = std::move(d.maps);
    return v;
}

// Three distinct excluded positions, each drawn again while it repeats an earlier one.
InlineVector<std::int32_t, 7> DrawColourSet() {
    std::array<int, 3> excluded{};
    for (int k = 0; k < 3; ++k) {
        // For k = 0 the searched range is empty and the first draw stands; with 3 and 5 already
        // taken, a draw of 3 is found there and drawn again.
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
        // The size test comes first, as begin() + 5 would run past the end of a shorter list. One
        // bad entry among the five replaces the whole set.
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

// _path is declared before _file in the class, so it is already built when _file takes it.
FileUtils::FileUtils(std::string curFolderName, std::string curFileName)
    : _path(engine::PersistentDataPath().string() + "/" + curFolderName + "/" + curFileName),
      _file(_path, kLogPrefix) {}

long long FileUtils::Progress(const std::vector<Map>& list) {
    return std::count_if(list.begin(), list.end(), [](const Map& m) { return m.Win; });
}

// A list of 480 records gets levels 481 to 500 appended, one that is long enough is returned as it
// is, and with no list the whole range is generated. An extended or new list is handed to
// SaveAllLevels before it is returned.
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

// The generation the file's policy chooses (engine::DurableFile), or none (the caller
// generates). A list from the backup is put back in place at once; the backup stays as it is.
std::optional<std::vector<Map>> FileUtils::LoadListOfMaps(int maxWinLevel) {
    using From = engine::DurableFile::Loaded::From;
    // One slot per generation, so that judging one does not overwrite the other's records. The
    // index taken from which and the 0 or 1 picked from loaded.from below must mean the same
    // generation.
    std::vector<Map> lists[2];
    const engine::DurableFile::Loaded loaded =
        _file.Load([&](std::string_view bytes, engine::DurableFile::Which which) {
            return Judge(bytes, maxWinLevel, lists[static_cast<int>(which)]);
        });
    if (loaded.fresh) engine::Log::Info(kLogPrefix + "nothing to load ===");
    if (loaded.from == From::Nothing) return std::nullopt;
    std::vector<Map>& maps = lists[loaded.from == From::Base ? 0 : 1];
    // A list repaired from the main file is not written back here unless the file asks for a
    // rewrite; otherwise the repair stays in memory until a later save.
    if (loaded.verdict.kind != engine::Verdict::Kind::Clean) Repair(maps);
    if ((loaded.from == From::Backup || loaded.rewrite) && !_file.SavesOff()) SaveAllLevels(&maps);
    return std::move(maps);
}

void FileUtils::SaveAllLevels(const std::vector<Map>* ListOfMapsToSave) {
    if (std::optional<SaveJob> job = PrepareSave(ListOfMapsToSave)) static_cast<void>(job->Run());
}

void FileUtils::SaveAllLevelsVia(engine::FileWriter& writer, const std::vector<Map>& list,
                                 std::function<void(bool written)> done) {
    // When PrepareSave returns nothing, no job is posted and done is not called.
    if (std::optional<SaveJob> job = PrepareSave(&list))
        writer.Post(
            job->path, [job = std::move(*job)] { return job.Run(); }, std::move(done));
}

std::optional<FileUtils::SaveJob> FileUtils::PrepareSave(const std::vector<Map>* list) {
    if (!list) {
        engine::Log::Info(kLogPrefix + "nothing to save ===");
        return std::nullopt;
    }
    std::optional<engine::DurableFile::PendingSave> save =
        _file.BeginSave(MapListCodec::Encode(*list), Progress(*list));
    if (!save) {
        engine::Log::Info(kLogPrefix + "not saved: the level file could not be read at start ===");
        return std::nullopt;
    }
    engine::Log::Info(kLogPrefix + "SaveAllLevels ===");
    return SaveJob{_path, std::move(*save)};
}

// Logs a failure itself, which is why SaveAllLevels can drop the result.
bool FileUtils::SaveJob::Run() const {
    const engine::WriteResult result = save.Finish();
    if (!result.ok) engine::Log::Error(kLogPrefix + "could not save " + path + ": " + result.error);
    return result.ok;
}

InlineVector<std::int32_t, 7> FileUtils::ColourSet(const std::array<int, 3>& excluded) {
    return LevelRules::ColourSet(excluded);
}

std::vector<Map> FileUtils::GenerateDefaultListOfMaps(int firstLevelNumber, int lastLevelNumber) {
    std::vector<Map> maps;
    // Without this test a range such as 501 to 400 would turn a negative count into a huge size.
    if (lastLevelNumber >= firstLevelNumber)
        maps.reserve(static_cast<std::size_t>(lastLevelNumber - firstLevelNumber + 1));
    for (int n = firstLevelNumber; n <= lastLevelNumber; ++n) {
        Map& m = maps.emplace_back();
        m.Level = n;
        m.LimitTime = LevelRules::LimitTimeOf(n);
        m.Fruits = DrawColourSet();
        m.TargetScore = LevelRules::TargetScoreOf(n);
        // Levels up to 21 take a fixed value in place of a random draw. The draws of a level
        // follow one another in this order, so reordering them changes the list that a given
        // random state yields.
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
