#pragma once
// The player's settings: a persistent store of ints, floats and strings under string keys.
#include "engine/storage/DurableFile.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class FileWriter;

/// One text file, folder/FileName, loaded when the store is made and rewritten atomically by Save,
/// which keeps the generation it replaces as FileName + ".bak". Not thread-safe: main thread only.
///
/// File format, one record per line, keys and values escaped (\\ \t \n \r \xHH):
///   glimmet-prefs<TAB>1
///   i|f|s<TAB>key<TAB>value        (int, float in shortest round-trip form, string)
///   end<TAB><entry count><TAB><CRC-32 of every byte before this line, 8 hex digits>
/// A file without that intact last line (truncated, damaged, edited by hand) is not loaded.
class PreferenceStore {
public:
    static constexpr std::string_view FileName = "prefs.txt";
    using Value = std::variant<int, float, std::string>;
    using Entries = std::map<std::string, Value, std::less<>>;

    /// Loads folder/FileName as a DurableFile (backup, check record, damage moved aside); a
    /// missing file is an empty store. A file or backup that cannot be read (an I/O error, a
    /// symbolic link, not a file) is left as it is, and every Save of this store fails rather
    /// than replace it.
    explicit PreferenceStore(std::filesystem::path folder);

    /// A missing key, or one holding another type, gives defaultValue.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    /// Sets the key to this value and type, replacing whatever it held.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Writes the store to its file when it differs from what the file holds; true when the file
    /// now holds the store, false (with an error line in the log) when the write failed.
    bool Save();
    /// As Save, with the file work handed to writer: true when handed over (or nothing to
    /// write). A write that fails there is logged, and the next save writes again. done, if
    /// given, runs on the writer's side after the write, told whether it worked.
    bool SaveVia(FileWriter& writer, std::function<void(bool written)> done = {});

    const std::filesystem::path& FilePath() const { return _file.BasePath(); }
    std::filesystem::path BackupPath() const { return _file.BackupPath(); }
    const Entries& AllEntries() const { return _entries; }

    /// The file format on its own, for tests and fuzzing.
    static std::string Serialize(const Entries& entries);
    /// False, with the reason in *error if given, when text is not one complete, intact store.
    static bool Parse(std::string_view text, Entries& out, std::string* error = nullptr);

private:
    void Set(std::string_view key, Value value);
    bool SavesOffLogged() const;

    DurableFile _file;
    Entries _entries;
    bool _dirty = false; ///< The file does not hold _entries (changed, or the file was bad).
    /// Set by the writer when a handed-over save failed: the file may not hold _entries.
    std::shared_ptr<std::atomic<bool>> _writeFailed = std::make_shared<std::atomic<bool>>(false);
};

} // namespace engine
