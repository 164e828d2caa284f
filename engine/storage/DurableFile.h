#pragma once
// One file of the player's progress, kept crash-safely with a backup of the generation before it
// and a check record beside it: the one policy every store of progress follows.
#include "engine/storage/AtomicFile.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// What a store makes of one generation's bytes.
struct Verdict {
    enum class Kind {
        Clean,   ///< as the store writes it
        Usable,  ///< can be used, but is not as the store writes it
        Damaged, ///< cannot be used
    };
    Kind kind = Kind::Damaged;
    std::string problem;    ///< why it is not Clean (empty when it is)
    long long progress = 0; ///< how far the player had got by it (0 where the store cannot say)
    /// The bytes the store would write for what it read (empty: not given). Damaged bytes that
    /// read as a known generation changed no value.
    std::string canonical;
};

/// The file base, its backup base + ".bak" (the generation it replaced) and its check record
/// base + ".check" (the SHA-256 of the last generations written, newest first, each with its
/// progress, written before the file itself so that a crash at any step leaves a file whose hash
/// is in the record).
///
/// Load reads the newest generation that is Clean and, where a record exists, in it; failing
/// that, the base if Usable, else the backup if Usable. A base that is Clean by the store's rules
/// but not in the record is damage that left no trace in its bytes when the backup is in the
/// record and Clean, unless the base holds more progress than any generation the record knows
/// (another program played on): then it is used, with a warning; or unless what it reads as
/// (Verdict::canonical) is in the record: the damage changed no value, so its values are used,
/// it is moved aside, and Loaded::rewrite asks for it to be written again. Without a record the
/// store's rules alone decide, as a file of an older version or another program needs.
/// Damage (including a file over MaxBytes) is moved aside as base + ".corrupt-<UTC time>[-n]",
/// never overwritten; a file that cannot be read (an I/O error after a few tries, a symbolic
/// link, not a regular file) or moved aside is left as it is, and no save replaces anything in
/// this run.
///
/// Saves write the record, then the bytes atomically, keeping the replaced generation as the
/// backup when it was Clean (best effort: a failure to keep it is logged once per run, and the
/// file is still saved). Copies share one state; saves of one file are serialised.
class DurableFile {
public:
    static constexpr std::size_t MaxBytes = 16u << 20;
    static constexpr int KeptHashes = 4;
    enum class Which { Base, Backup };
    using Judge = std::function<Verdict(std::string_view bytes, Which which)>;

    struct Loaded {
        enum class From { Nothing, Base, Backup };
        From from = From::Nothing;
        std::string bytes;    ///< of the generation chosen
        Verdict verdict;      ///< of the generation chosen
        bool fresh = false;   ///< neither the file nor its backup exists
        bool rewrite = false; ///< the file holds these values in damaged bytes: save them again
    };

    /// logPrefix starts every log line ("Preferences: ").
    DurableFile(std::filesystem::path base, std::string logPrefix);

    /// Reads the file as above; judge tells what a generation's bytes are. Logs what it found.
    Loaded Load(const Judge& judge);

    /// A save prepared on the caller's thread, to be finished on any thread.
    class PendingSave {
    public:
        /// Writes the record and the file; logs a failure (prefixed) and returns it.
        WriteResult Finish() const;

    private:
        friend class DurableFile;
        struct State;
        std::shared_ptr<State> _state;
        std::string _bytes;
        long long _progress = 0;
    };
    /// Nothing (and a log line) when saves are off in this run.
    std::optional<PendingSave> BeginSave(std::string bytes, long long progress = 0);
    /// BeginSave and Finish at once; false when nothing was saved.
    bool Save(std::string bytes, long long progress = 0);

    /// The file or its backup could not be read or moved aside: nothing is saved in this run.
    bool SavesOff() const;

    const std::filesystem::path& BasePath() const;
    std::filesystem::path BackupPath() const;
    std::filesystem::path RecordPath() const;

    /// The record's bytes for these hashes (hex SHA-256 and progress, newest first).
    static std::string RecordFor(const std::vector<std::pair<std::string, long long>>& known);
    /// False when text is no intact record; else its lines in known.
    static bool ParseRecord(std::string_view text,
                            std::vector<std::pair<std::string, long long>>& known);
    /// Hex SHA-256 of bytes.
    static std::string Hash(std::string_view bytes);

private:
    std::shared_ptr<PendingSave::State> _state;
};

} // namespace engine
