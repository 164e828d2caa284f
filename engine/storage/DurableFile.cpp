/*
 * Keeps one file of progress on disk with a backup and a record of hashes, and decides at start-up
 * which of the two copies to use. Load reads the record, has the caller's judge rate the file and,
 * where needed, its backup, and moves damaged files aside. What it learns stays in a State shared
 * by copies of the object and by pending saves: the list of known hashes, whether the file may
 * become the backup, and whether saves are off. Finish acts on that state, writing the record
 * first and the file second, so Load belongs before the first save. One mutex per State keeps a
 * load and the saves from overlapping.
 */
#include "engine/storage/DurableFile.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <ctime>
#include <mutex>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {

// One line of the record: the hash says whether bytes on disk are a generation that was written,
// and progress lets Load weigh a file whose hash is not listed.
struct Known {
    std::string hash;
    long long progress = 0;
};

// The format's signature, not the app's name: every record players have starts so, and a store
// that expected another would take theirs for damage.
constexpr std::string_view kRecordHeader = "glimmet-check\t1\n";
// Starts the last line, whose hash covers everything before it. Hash lines hold only hex digits, a
// tab and a number, so this text cannot turn up inside them.
constexpr std::string_view kRecordEnd = "end\t";
// Ample for what is written: a line takes at most 64 + 1 + 20 + 1 = 86 bytes, so four lines with
// the 16-byte header and the 69-byte end line come to 429.
constexpr std::size_t kMaxRecordBytes = 64u << 10;
// Names tried for a file moved aside before giving up (and keeping it where it is).
constexpr int kAsideNames = 100;
// Pauses before reading again after an error that may pass: some 85 ms in all, at start-up.
constexpr int kRetryDelaysMs[] = {5, 20, 60};

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// Errors a second read may not meet: a disk or network file system hiccup, a file briefly held.
bool MayPass(int err) {
    // A Failed read with err 0, one without an errno behind it, matches none of these and so is
    // not tried again.
    return err == EIO || err == EACCES || err == EAGAIN || err == EBUSY || err == ENOMEM ||
           err == ETIMEDOUT || err == ENOBUFS;
}

// Reads at most four times, sleeping on the calling thread between tries. Only a Failed outcome
// whose error may pass is repeated; Missing and TooLarge are answers and come back at once.
ReadResult ReadRetrying(const fs::path& path, std::string& out, std::size_t maxBytes,
                        const std::string& prefix) {
    ReadResult r = ReadFileBounded(path, out, maxBytes);
    int tries = 1;
    for (const int delay : kRetryDelaysMs) {
        if (r.outcome != ReadOutcome::Failed || !MayPass(r.err)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        r = ReadFileBounded(path, out, maxBytes);
        ++tries;
    }
    if (tries == 1) return r;
    if (r.outcome == ReadOutcome::Failed)
        r.error += " (" + std::to_string(tries) + " tries)";
    else
        Log::Warning(prefix + Quoted(path) + " was read at try " + std::to_string(tries));
    return r;
}

// One generation (the file or its backup) as read at start-up.
struct Generation {
    // Load's view of a file, wider than the judge's: Damaged also stands for a file over the size
    // limit and for a Clean base that the record speaks against.
    enum class Kind { Missing, Unreadable, Damaged, Usable, Clean };
    Kind kind = Kind::Missing;
    bool read = false; // bytes holds the whole file
    std::string bytes, hash;
    Verdict verdict;
    std::string problem; // Unreadable: what failed; Damaged, Usable: why
};

// The judge is asked only about bytes that were read in full, so it never sees a partial or
// oversized file. The hash is taken here too, since Load needs it to look the generation up in the
// record.
Generation ReadGeneration(const fs::path& path, DurableFile::Which which,
                          const DurableFile::Judge& judge, const std::string& prefix) {
    using Kind = Generation::Kind;
    Generation g;
    const ReadResult r = ReadRetrying(path, g.bytes, DurableFile::MaxBytes, prefix);
    switch (r.outcome) {
    case ReadOutcome::Missing:
        return g;
    case ReadOutcome::Failed:
        g.kind = Kind::Unreadable;
        g.problem = r.error;
        return g;
    // read stays false here, so such a file can be moved aside by renaming but not by copying its
    // bytes.
    case ReadOutcome::TooLarge:
        g.kind = Kind::Damaged;
        g.problem = r.error;
        return g;
    case ReadOutcome::Read:
        break;
    }
    g.read = true;
    g.hash = DurableFile::Hash(g.bytes);
    g.verdict = judge(g.bytes, which);
    switch (g.verdict.kind) {
    case Verdict::Kind::Clean:
        g.kind = Kind::Clean;
        break;
    case Verdict::Kind::Usable:
        g.kind = Kind::Usable;
        g.problem = Quoted(path) + " is not as it was written: " + g.verdict.problem;
        break;
    case Verdict::Kind::Damaged:
        g.kind = Kind::Damaged;
        g.problem = Quoted(path) + " is damaged: " + g.verdict.problem;
        break;
    }
    return g;
}

// Accepts a record only if it is intact to the last byte, and fills out only then; on false the
// caller's list is unchanged. A record with no hash lines is valid and gives an empty list.
bool ParseKnown(std::string_view text, std::vector<Known>& out) {
    // The header does not contain this mark, so once both checks below pass, endAt lies at or
    // after the header's end and the length of the body cannot wrap below zero.
    const std::size_t endAt = text.rfind(kRecordEnd);
    if (text.substr(0, kRecordHeader.size()) != kRecordHeader || endAt == std::string_view::npos)
        return false;
    if (text.substr(endAt + kRecordEnd.size()) != DurableFile::Hash(text.substr(0, endAt)) + "\n")
        return false;
    std::vector<Known> known;
    std::string_view body = text.substr(kRecordHeader.size(), endAt - kRecordHeader.size());
    while (!body.empty()) {
        const std::size_t newline = body.find('\n');
        if (newline == std::string_view::npos) return false;
        const std::string_view line = body.substr(0, newline);
        body.remove_prefix(newline + 1);
        // The shortest valid line is 64 hash characters, a tab and one digit, which makes 66.
        if (line.size() < 66 || line[64] != '\t') return false;
        Known k{std::string(line.substr(0, 64)), 0};
        if (k.hash.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
        const char* last = line.data() + line.size();
        // from_chars needs no terminating null and reports overflow through ec. Turning the number
        // back into text catches other spellings: "007" parses as 7, and "7" is not "007", so the
        // line is refused.
        auto [end, ec] = std::from_chars(line.data() + 65, last, k.progress);
        // Only the form RecordFor writes.
        if (ec != std::errc() || end != last || std::to_string(k.progress) != line.substr(65))
            return false;
        known.push_back(std::move(k));
    }
    out = std::move(known);
    return true;
}

// The record as it is on disk; nothing when there is none or it cannot be trusted.
std::optional<std::vector<Known>> ReadRecord(const fs::path& path, const std::string& prefix) {
    std::string bytes;
    const ReadResult r = ReadRetrying(path, bytes, kMaxRecordBytes, prefix);
    // No folder (ENOTDIR) is no record either; the files' own reads say what is wrong there.
    if (r.outcome == ReadOutcome::Missing || r.err == ENOTDIR) return std::nullopt;
    std::vector<Known> known;
    if (r.outcome == ReadOutcome::Read && ParseKnown(bytes, known)) return known;
    Log::Warning(prefix + "the check record " + Quoted(path) + " cannot be used (" +
                 (r.outcome == ReadOutcome::Read ? std::string("damaged") : r.error) +
                 "); the files are judged by their contents alone");
    return std::nullopt;
}

// Counts whole seconds, so two files moved aside within the same second get the same stamp;
// MoveAside tells them apart by a number.
std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    const std::size_t n = std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &tm);
    return std::string(text, n);
}

// Keeps a damaged file's bytes under another name, out of the next save's way. A copy counts as
// kept: its bytes are all there, synced. False when the file is still the only place of its bytes.
bool MoveAside(const fs::path& path, const Generation& g, const std::string& prefix) {
    const std::string stem = path.string() + ".corrupt-" + UtcStamp();
    std::string aside;
    // The first try has no number, the following ones end in -2, -3 and so on up to -100. A free
    // name must be found because renaming would silently replace a file already there.
    for (int n = 1; n <= kAsideNames && aside.empty(); ++n) {
        const std::string candidate = n == 1 ? stem : stem + "-" + std::to_string(n);
        struct stat info {};
        // lstat looks at a link itself, so a dangling link counts as taken. So does a name whose
        // lookup fails for another reason than ENOENT.
        if (::lstat(candidate.c_str(), &info) != 0 && errno == ENOENT) aside = candidate;
    }
    if (aside.empty()) {
        Log::Error(prefix + "no free name to keep " + Quoted(path) + " aside (" + stem +
                   "...); it is left as it is, and no save replaces it in this run");
        return false;
    }
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (!ec) {
        Log::Error(prefix + "moved " + Quoted(path) + " aside as " + Quoted(aside));
        return true;
    }
    // After a copy the original is still in place, and true tells Load that a save may now
    // overwrite it.
    if (g.read && WriteFileAtomically(aside, g.bytes).ok) {
        Log::Error(prefix + "copied " + Quoted(path) + " aside as " + Quoted(aside) +
                   " (it could not be moved: " + ec.message() + ")");
        return true;
    }
    Log::Error(prefix + Quoted(path) + " could not be kept aside (" + ec.message() +
               "); it is left as it is, and no save replaces it in this run");
    return false;
}

// known with first in front, without repeats, at most KeptHashes long.
std::vector<Known> WithFirst(Known first, const std::vector<Known>& known) {
    std::vector<Known> out{std::move(first)};
    for (const Known& k : known) {
        if (static_cast<int>(out.size()) >= DurableFile::KeptHashes) break;
        if (std::none_of(out.begin(), out.end(), [&](const Known& o) { return o.hash == k.hash; }))
            out.push_back(k);
    }
    return out;
}

} // namespace

// Held by shared pointer, so a pending save on another thread can still finish after the
// DurableFile it came from is gone.
struct DurableFile::PendingSave::State {
    fs::path base, backup, record;
    std::string prefix;
    std::mutex mutex; // one load or save of the file at a time
    // Once set, it stays set for the life of this state, even if Load runs again.
    bool savesOff = false;
    bool rotate = true;       // the file on disk may become the backup
    std::vector<Known> known; // newest first: what the record holds, or is to hold
    bool backupFailureLogged = false;
    bool recordFailureLogged = false;
};

DurableFile::DurableFile(fs::path base, std::string logPrefix)
    : _state(std::make_shared<PendingSave::State>()) {
    // Both names are built before base is moved from below. The suffix is appended, not swapped
    // for the extension: "a.json" gives "a.json.bak".
    _state->backup = fs::path(base.string() + ".bak");
    _state->record = fs::path(base.string() + ".check");
    _state->base = std::move(base);
    _state->prefix = std::move(logPrefix);
}

// Needs no lock, as the paths do not change after construction. The reference lives as long as the
// shared state.
const fs::path& DurableFile::BasePath() const {
    return _state->base;
}
fs::path DurableFile::BackupPath() const {
    return _state->backup;
}
fs::path DurableFile::RecordPath() const {
    return _state->record;
}

// Waits while a load or a save is running. The mutex is not recursive, so a judge must not call
// this or start a save on the same file: Load holds the lock while it calls the judge.
bool DurableFile::SavesOff() const {
    std::lock_guard lock(_state->mutex);
    return _state->savesOff;
}

std::string DurableFile::Hash(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        return std::string(64, '?'); // matches no record line
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        // High half first, so the byte 0x3f becomes "3f"; the 32 bytes of a SHA-256 digest give
        // the 64 characters ParseKnown expects.
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xF];
    }
    return hex;
}

// The closing hash covers the header and the lines but not the end mark, the same span ParseKnown
// checks. Changing either side alone would make records unreadable.
std::string DurableFile::RecordFor(const std::vector<std::pair<std::string, long long>>& known) {
    std::string text(kRecordHeader);
    for (const auto& [hash, progress] : known)
        text += hash + "\t" + std::to_string(progress) + "\n";
    return text + std::string(kRecordEnd) + Hash(text) + "\n";
}

bool DurableFile::ParseRecord(std::string_view text,
                              std::vector<std::pair<std::string, long long>>& known) {
    std::vector<Known> lines;
    if (!ParseKnown(text, lines)) return false;
    known.clear();
    for (Known& k : lines)
        known.emplace_back(std::move(k.hash), k.progress);
    return true;
}

// Tries the cases from best to worst. Besides the bytes it returns, it leaves behind what Finish
// relies on: known, rotate and savesOff.
DurableFile::Loaded DurableFile::Load(const Judge& judge) {
    using Kind = Generation::Kind;
    PendingSave::State& s = *_state;
    std::lock_guard lock(s.mutex);
    const std::string& prefix = s.prefix;
    // Left by a process killed in the middle of a save.
    for (const fs::path* p : {&s.base, &s.backup, &s.record})
        RemoveStaleTempFiles(*p);
    const std::optional<std::vector<Known>> record = ReadRecord(s.record, prefix);
    const auto inRecord = [&](const Generation& g) {
        return record && std::any_of(record->begin(), record->end(),
                                     [&](const Known& k) { return k.hash == g.hash; });
    };
    long long mostProgress = 0;
    if (record)
        for (const Known& k : *record)
            mostProgress = std::max(mostProgress, k.progress);

    Loaded out;
    // Settles on a generation and moves its bytes and verdict out, so g must not be used
    // afterwards. Its hash is put first in known even without a record, so that the next record
    // written lists the file in use.
    const auto use = [&](Generation& g, Loaded::From from, bool rotate) {
        s.known = WithFirst({g.hash, g.verdict.progress}, record ? *record : std::vector<Known>{});
        s.rotate = rotate;
        out.from = from;
        out.bytes = std::move(g.bytes);
        out.verdict = std::move(g.verdict);
        return out;
    };

    Generation base = ReadGeneration(s.base, Which::Base, judge, prefix);
    std::optional<Generation> backup;
    if (base.kind == Kind::Clean) {
        // The usual start ends here, without the backup being read.
        if (!record || inRecord(base)) return use(base, Loaded::From::Base, true);
        if (!base.verdict.canonical.empty() &&
            std::any_of(record->begin(), record->end(),
                        [&](const Known& k) { return k.hash == Hash(base.verdict.canonical); })) {
            Log::Warning(prefix + Quoted(s.base) +
                         " differs from what was written only where no value is kept (it reads "
                         "as a generation in the check record); its values are used");
            // Must come before use, which empties base.bytes: if renaming fails, MoveAside writes
            // its copy from them.
            if (!MoveAside(s.base, base, prefix)) s.savesOff = true;
            // From here on the generation goes by the hash of what the store would write, so the
            // damaged bytes never enter the record.
            base.hash = Hash(base.verdict.canonical);
            out.rewrite = !s.savesOff;
            return use(base, Loaded::From::Base, false);
        }
        // Strictly more is needed. If the record lists progress 12, 10 and 9, an unknown file with
        // 13 is used, while one with 12 goes on to be compared with the backup.
        if (base.verdict.progress > mostProgress) {
            Log::Warning(prefix + Quoted(s.base) +
                         " is not in the check record but holds more progress than any "
                         "generation in it (written by another program); it is used");
            return use(base, Loaded::From::Base, true);
        }
        backup = ReadGeneration(s.backup, Which::Backup, judge, prefix);
        // Marking base as Damaged sends it through the common path below, where it is moved aside
        // and the backup is chosen.
        if (backup->kind == Kind::Clean && inRecord(*backup)) {
            // Rules cannot see every change of a value; the hash can.
            base.kind = Kind::Damaged;
            base.problem = Quoted(s.base) + " is damaged: its bytes are not those last written (" +
                           Quoted(s.record) + " knows them not)";
        } else {
            Log::Warning(prefix + Quoted(s.base) +
                         " is not in the check record, and no backup is; it is used as it is");
            // Nothing confirms this file, so rotate is false and the next save leaves the backup
            // on disk alone.
            return use(base, Loaded::From::Base, false);
        }
    }
    if (!backup) backup = ReadGeneration(s.backup, Which::Backup, judge, prefix);
    // From here the base is absent or in doubt, and must not replace the backup at the next save.
    s.rotate = false;

    // With neither file there is no backup to protect, so rotation is allowed again. Hashes from a
    // surviving record are carried over.
    if (base.kind == Kind::Missing && backup->kind == Kind::Missing) {
        s.rotate = true;
        s.known = record ? *record : std::vector<Known>{};
        out.fresh = true;
        return out;
    }
    // One unreadable file is enough to turn saves off, even when the other can be used: the player
    // goes on from that one, but nothing is written.
    for (const Generation* g : {&base, &*backup}) {
        if (g->kind != Kind::Unreadable) continue;
        s.savesOff = true;
        Log::Error(prefix + g->problem +
                   "; it is left as it is, and no save replaces it in this run");
    }
    if (base.kind == Kind::Missing)
        // Only a file moved aside leaves a backup without the file.
        Log::Warning(prefix + Quoted(s.base) + " is missing; reading " + Quoted(s.backup));
    else if (base.kind != Kind::Unreadable)
        Log::Error(prefix + base.problem);

    // A Clean backup beats a Usable base, although it is older. Between two Usable files the base
    // wins, being the newer.
    Generation* chosen = nullptr;
    if (backup->kind == Kind::Clean)
        chosen = &*backup;
    else if (base.kind == Kind::Usable)
        chosen = &base;
    else if (backup->kind == Kind::Usable)
        chosen = &*backup;
    if (chosen == &base) {
        Log::Warning(prefix + "no backup as it was written; playing " + Quoted(s.base) +
                     " as it is");
        return use(base, Loaded::From::Base, false);
    }
    if (backup->kind == Kind::Damaged || backup->kind == Kind::Usable)
        Log::Error(prefix + backup->problem);
    // A Usable base that lost to the backup is moved aside as well, because the next save would
    // otherwise overwrite the only copy of its bytes.
    const bool baseDamaged =
        base.kind == Kind::Damaged || (base.kind == Kind::Usable && chosen != nullptr);
    // With saves already off nothing will overwrite the file, so it stays where it is. If it
    // cannot be kept aside, saves go off to protect it.
    if (baseDamaged && !s.savesOff && !MoveAside(s.base, base, prefix)) s.savesOff = true;
    if (chosen == nullptr) {
        if (backup->kind == Kind::Damaged && !s.savesOff) MoveAside(s.backup, *backup, prefix);
        s.known = record ? *record : std::vector<Known>{};
        // from is Nothing while fresh is false, which lets the caller tell files that could not be
        // used from a first start.
        return out;
    }
    Log::Warning(prefix + "using the backup " + Quoted(s.backup));
    // rotate is false because the backup now holds the generation in use, and a damaged base that
    // was only copied aside may still be in its place.
    return use(*chosen, Loaded::From::Backup, false);
}

// Touches no file, but takes the lock briefly and so can wait for a save in progress. Finish
// checks savesOff again, since a load may turn it on in between.
std::optional<DurableFile::PendingSave> DurableFile::BeginSave(std::string bytes,
                                                               long long progress) {
    if (SavesOff()) return std::nullopt;
    PendingSave save;
    save._state = _state;
    save._bytes = std::move(bytes);
    save._progress = progress;
    return save;
}

bool DurableFile::Save(std::string bytes, long long progress) {
    const std::optional<PendingSave> save = BeginSave(std::move(bytes), progress);
    return save && save->Finish().ok;
}

// Const only for the pending save itself; the shared state does change. Saves land in the order
// Finish is called, not the order of BeginSave.
WriteResult DurableFile::PendingSave::Finish() const {
    State& s = *_state;
    std::lock_guard lock(s.mutex);
    if (s.savesOff) return WriteResult{false, Quoted(s.base) + " is not replaced in this run"};
    // The record knows the new bytes before the file holds them: a crash at any later step
    // leaves a file whose hash it has.
    const std::vector<Known> known = WithFirst({Hash(_bytes), _progress}, s.known);
    std::vector<std::pair<std::string, long long>> lines;
    for (const Known& k : known)
        lines.emplace_back(k.hash, k.progress);
    // Old hashes stay listed beside the new one: if the file holds A and E is being saved, the
    // record reads E, A and so on, so a crash before the file is replaced leaves A, still known.
    const WriteResult record = WriteFileAtomically(s.record, RecordFor(lines));
    if (!record.ok) {
        // A record that does not know the file would make it look damaged at the next start;
        // without one, the store's rules judge it.
        const WriteResult removed = RemoveFileDurably(s.record);
        // Returns before the file is touched, so it keeps its old bytes and s.known its old list.
        if (!removed.ok)
            return WriteResult{false, "cannot write the check record (" + record.error +
                                          ") nor remove it (" + removed.error + ")"};
        // exchange sets the flag and returns its former value, so the message is logged the first
        // time only.
        if (!std::exchange(s.recordFailureLogged, true))
            Log::Error(s.prefix + "the check record could not be written (" + record.error +
                       "); it is removed and the file saved without it (said once in this run)");
    }
    s.known = known;
    WriteResult result = s.rotate ? WriteFileAtomically(s.base, _bytes, s.backup)
                                  : WriteFileAtomically(s.base, _bytes);
    // rotate keeps its value on failure, so a later save treats the file on disk with the same
    // caution.
    if (!result.ok) return result;
    // The file now holds bytes this store wrote, so the next save may keep it as the backup even
    // if Load had ruled that out.
    s.rotate = true;
    if (!result.backupError.empty() && !std::exchange(s.backupFailureLogged, true))
        Log::Error(s.prefix + "the backup could not be kept (" + result.backupError +
                   "); the file is saved without it (said once in this run)");
    return result;
}

} // namespace engine
