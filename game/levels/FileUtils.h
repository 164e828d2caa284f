#pragma once
// The level list file: generates the 500 levels on the first run, reads them back on later runs
// (extending a shorter list to 500), and writes the whole list after every won level.
//
// The file is an engine::DurableFile: saved crash-safely with "<file>.bak" and a check record
// beside it. A file that is not as the game wrote it (LevelRules, or not in the check record)
// gives way to a backup that is; a damaged one is moved aside, never overwritten. A file that
// cannot be read (an I/O error, a symbolic link) is left alone: the run plays the backup or a
// generated list and saves nothing.
#include "engine/storage/DurableFile.h"
#include "game/levels/InlineVector.h"
#include "game/levels/Map.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class FileWriter;
}

class FileUtils {
public:
    /// The file is (persistent data directory)/curFolderName/curFileName.
    FileUtils(std::string curFolderName, std::string curFileName);

    /// The level list for this run: at least 500 records in level order. maxWinLevel, the stored
    /// highest won level (-1: unknown), helps to tell a damaged list.
    std::vector<Map> GetLevels(int maxWinLevel = -1);
    /// Writes the list to the file; a null list only logs. A failed save is logged and leaves
    /// the file as it was. Does nothing (but log) when the file could not be read at start.
    void SaveAllLevels(const std::vector<Map>* ListOfMapsToSave);
    void SaveAllLevels(const std::vector<Map>& ListOfMapsToSave) {
        SaveAllLevels(&ListOfMapsToSave);
    }
    /// As SaveAllLevels, with the file work handed to writer (the list is encoded here). done, if
    /// given, runs on the writer's side after the write, told whether it worked.
    void SaveAllLevelsVia(engine::FileWriter& writer, const std::vector<Map>& list,
                          std::function<void(bool written)> done = {});

    const std::string& Path() const { return _path; }
    /// How far a list got: its won levels.
    static long long Progress(const std::vector<Map>& list);

    /// The colours of one level: the pool 1..8 without the colours at three excluded positions
    /// (0 to 7), taken by a cursor that skips at most one excluded position per slot, then two
    /// zeros.
    static InlineVector<std::int32_t, 7> ColourSet(const std::array<int, 3>& excluded);

private:
    struct SaveJob {
        std::string path;
        engine::DurableFile::PendingSave save;
        bool Run() const;
    };
    std::optional<SaveJob> PrepareSave(const std::vector<Map>* list);
    std::optional<std::vector<Map>> LoadListOfMaps(int maxWinLevel);
    std::vector<Map> GenerateDefaultListOfMaps(int firstLevelNumber, int lastLevelNumber);

    std::string _path;
    engine::DurableFile _file;
};
