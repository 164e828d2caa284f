/*
 * Turns a sorted map of typed settings into checksummed text and back, and keeps it in step with a
 * file through DurableFile. At construction, Load hands Parse the bytes of the base or the backup,
 * and the accepted entries become the store. Setters and deletes raise _dirty only on a real
 * change, and a save with it clear writes nothing. Save finishes the write on the calling thread,
 * while SaveVia posts it to a FileWriter and picks up a failure from the shared _writeFailed flag
 * at a later SaveVia call. Serialize and Parse have to change together, as each fixes the layout
 * the other relies on.
 */
#include "engine/storage/PreferenceStore.h"

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/FileWriter.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

// The format's signature, not the app's name: every store players have starts so, and a store
// that expected another would take theirs for damage.
constexpr std::string_view kHeader = "glimmet-prefs\t";
// Parse refuses any other number, so raising this alone would make every existing store
// unreadable.
constexpr int kVersion = 1;
// Cannot be mistaken for an entry: an entry's first field is a one-character tag, so its tab comes
// second, not fourth.
constexpr std::string_view kEnd = "end\t";
constexpr std::string_view kLogPrefix = "Preferences: ";

// Entry i is the effect of pushing the byte i through eight one-bit steps, which lets Crc32 do one
// lookup per byte. For i = 128, seven shifts bring the set bit down to 1 and the eighth step
// leaves 0xEDB88320.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

// CRC-32 (IEEE), as zlib computes it.
uint32_t Crc32(std::string_view bytes) {
    static constexpr auto table = MakeCrcTable();
    // Starting from all ones makes leading zero bytes count; from 0 they would leave the sum
    // unchanged. Empty input gives 0.
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes)
        c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

constexpr char kHexDigits[] = "0123456789abcdef";

// Tab and newline separate fields and records, so neither may appear raw inside a key or string.
// The loop variable is unsigned so that bytes from 0x80 up, as in UTF-8, fall through unchanged;
// as negative chars they would pass the control-character test. Byte 0x1B becomes \x1b.
void AppendEscaped(std::string& out, std::string_view text) {
    for (unsigned char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                out += "\\x";
                out += kHexDigits[c >> 4];
                out += kHexDigits[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes AppendEscaped, and fails on a lone trailing backslash, an unknown escape or a bad hex
// digit. After a failure out holds the part decoded so far, so callers must not use it.
bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == text.size()) return false;
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 'x': {
            // i stands on the 'x', and both digits must lie inside the text: "\x1" has size 3 and
            // i = 1, so 3 >= 3 fails. "\x1b" passes and gives 1 * 16 + 11 = 27.
            if (i + 2 >= text.size()) return false;
            int hi = HexValue(text[i + 1]);
            int lo = HexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

// Succeeds only when the number fills the whole text: "12x" stops at the x and is refused.
// from_chars ignores the locale, skips no spaces and reports a number out of range as an error.
template <typename Number> bool ParseNumber(std::string_view text, Number& value) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// to_chars ignores the locale, so a decimal comma can never get into the file. An error would
// append nothing.
template <typename Number> void AppendNumber(std::string& out, Number value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, ec == std::errc() ? end : buffer);
}

// Filled from the last digit backwards, keeping leading zeros: 0x1A gives "0000001a". Parse
// depends on the fixed width of 8.
std::string Hex8(uint32_t value) {
    std::string text(8, '0');
    for (int i = 7; i >= 0; --i, value >>= 4)
        text[static_cast<size_t>(i)] = kHexDigits[value & 0xF];
    return text;
}

// Splits "a\tb\tc" into exactly three fields.
bool SplitThree(std::string_view line, std::string_view (&fields)[3]) {
    size_t first = line.find('\t');
    if (first == std::string_view::npos) return false;
    // Tabs inside keys and values are escaped, so a third one means a malformed line. In
    // "i\tvolume\t7" the tabs are at 1 and 8, giving "i", "volume" and "7". Empty fields are let
    // through.
    size_t second = line.find('\t', first + 1);
    if (second == std::string_view::npos || line.find('\t', second + 1) != std::string_view::npos)
        return false;
    fields[0] = line.substr(0, first);
    fields[1] = line.substr(first + 1, second - first - 1);
    fields[2] = line.substr(second + 1);
    return true;
}

// On failure error is set and value is left alone, though key may already have been written. A
// number or string that does not decode breaks out of the switch to the shared "bad value" ending.
bool ParseEntry(std::string_view line, std::string& key, PreferenceStore::Value& value,
                std::string& error) {
    std::string_view fields[3];
    if (!SplitThree(line, fields)) {
        error = "malformed line";
        return false;
    }
    // Must come before the switch, which reads the tag's first character and would run past an
    // empty one.
    if (fields[0].size() != 1) {
        error = "unknown type tag";
        return false;
    }
    if (!Unescape(fields[1], key)) {
        error = "bad escape in key";
        return false;
    }
    switch (fields[0][0]) {
    case 'i': {
        int number = 0;
        if (!ParseNumber(fields[2], number)) break;
        value = number;
        return true;
    }
    case 'f': {
        float number = 0.0f;
        if (!ParseNumber(fields[2], number)) break;
        value = number;
        return true;
    }
    case 's': {
        std::string text;
        if (!Unescape(fields[2], text)) break;
        value = std::move(text);
        return true;
    }
    default:
        error = "unknown type tag";
        return false;
    }
    error = "bad value";
    return false;
}

} // namespace

// Load calls the lambda with the bytes it wants judged, and each candidate parses into its own
// slot, 0 for the base and 1 for the backup, so that a failed one cannot mix with the other. The
// result then tells which slot becomes the store.
PreferenceStore::PreferenceStore(std::filesystem::path folder)
    : _file(std::move(folder) / std::string(FileName), std::string(kLogPrefix)) {
    Entries parsed[2];
    const DurableFile::Loaded loaded =
        _file.Load([&parsed](std::string_view bytes, DurableFile::Which which) {
            Verdict v;
            Entries& entries = parsed[static_cast<int>(which)];
            if (Parse(bytes, entries, &v.problem)) {
                v.kind = Verdict::Kind::Clean;
                // Serialised again from what was parsed, so this is the text a save of these
                // entries would produce.
                v.canonical = Serialize(entries);
            }
            return v;
        });
    using From = DurableFile::Loaded::From;
    if (loaded.from == From::Base) {
        _entries = std::move(parsed[0]);
        // When Load asks for a rewrite, the next save writes even if no setting changes.
        _dirty = loaded.rewrite;
        return;
    }
    // A fresh store is empty and stays clean, so saving writes nothing until the first change.
    if (loaded.fresh) return;
    _dirty = true; // the file does not hold what the store holds, whatever comes next
    if (loaded.from == From::Backup) {
        _entries = std::move(parsed[1]);
        Log::Warning(std::string(kLogPrefix) + "restored " + std::to_string(_entries.size()) +
                     " settings from the backup");
    } else {
        Log::Warning(std::string(kLogPrefix) + "starting with no settings");
    }
}

// The getters do not convert: a key set as a float gives defaultValue here. The map's transparent
// comparison lets find take the string_view without building a string.
int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = _entries.find(key);
    if (it == _entries.end()) return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = _entries.find(key);
    if (it == _entries.end()) return defaultValue;
    const float* value = std::get_if<float>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = _entries.find(key);
    if (it != _entries.end())
        if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
    return std::string(defaultValue);
}

// Setting an equal value leaves the store clean and so costs no write. The comparison covers the
// type too: int 1 and float 1.0 differ, and the new type replaces the old.
void PreferenceStore::Set(std::string_view key, Value value) {
    auto it = _entries.find(key);
    if (it == _entries.end()) {
        _entries.emplace(std::string(key), std::move(value));
        _dirty = true;
    } else if (!(it->second == value)) {
        it->second = std::move(value);
        _dirty = true;
    }
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    Set(key, Value(value));
}
void PreferenceStore::SetFloat(std::string_view key, float value) {
    Set(key, Value(value));
}
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Set(key, Value(std::string(value)));
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return _entries.find(key) != _entries.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = _entries.find(key);
    if (it == _entries.end()) return;
    _entries.erase(it);
    _dirty = true;
}

void PreferenceStore::DeleteAll() {
    if (_entries.empty()) return;
    _entries.clear();
    _dirty = true;
}

// Both saves ask this before BeginSave, and each refused attempt logs its own line.
bool PreferenceStore::SavesOffLogged() const {
    if (!_file.SavesOff()) return false;
    Log::Error(std::string(kLogPrefix) + "save failed: '" + FilePath().string() +
               "' could not be read at start and is not replaced in this run");
    return true;
}

bool PreferenceStore::Save() {
    if (!_dirty) return true;
    if (SavesOffLogged()) return false;
    const std::optional<DurableFile::PendingSave> save = _file.BeginSave(Serialize(_entries));
    const WriteResult result = save ? save->Finish() : WriteResult{false, "saves are off"};
    // _dirty stays set on failure, so the next Save tries again.
    if (!result.ok) {
        Log::Error(std::string(kLogPrefix) + "save failed: " + result.error);
        return false;
    }
    _dirty = false;
    return true;
}

// done goes along with the posted job only; the early returns, including the one for nothing to
// write, do not call it.
bool PreferenceStore::SaveVia(FileWriter& writer, std::function<void(bool written)> done) {
    // Takes up a failure reported by an earlier job and resets the flag in one atomic step, so
    // that a report arriving in between is not lost.
    if (_writeFailed->exchange(false)) _dirty = true;
    if (!_dirty) return true;
    if (SavesOffLogged()) return false;
    // The text is built here, on the caller's thread, so the posted job never reads _entries while
    // setters change it.
    std::optional<DurableFile::PendingSave> save = _file.BeginSave(Serialize(_entries));
    if (!save) return false;
    // Cleared before the write has run, so that a change made while the job waits marks the store
    // again. Clearing it on completion would wipe out that mark.
    _dirty = false;
    writer.Post(
        FilePath().string(),
        [save = std::move(*save), failed = _writeFailed] {
            // The job holds the flag by shared_ptr and does not capture this, so it can still
            // report after the store is gone.
            const WriteResult result = save.Finish();
            if (!result.ok) {
                failed->store(true);
                Log::Error(std::string(kLogPrefix) + "save failed: " + result.error);
            }
            return result.ok;
        },
        std::move(done));
    return true;
}

// The map iterates in key order, so equal entries always give identical text. An int 7 under
// "volume" becomes the line "i\tvolume\t7".
std::string PreferenceStore::Serialize(const Entries& entries) {
    std::string out;
    out.reserve(64 + entries.size() * 32);
    out += kHeader;
    out += std::to_string(kVersion);
    out += '\n';
    for (const auto& [key, value] : entries) {
        // The tag is picked by the variant's index, so the order int, float, string in Value is
        // part of the format. Reordering the alternatives would write wrong tags.
        out += "ifs"[value.index()];
        out += '\t';
        AppendEscaped(out, key);
        out += '\t';
        if (const int* number = std::get_if<int>(&value)) {
            AppendNumber(out, *number);
        } else if (const float* real = std::get_if<float>(&value)) {
            AppendNumber(out, *real); // shortest form that reads back to the same float
        } else {
            AppendEscaped(out, std::get<std::string>(value));
        }
        out += '\n';
    }
    // Taken before the end line is added; Parse sums the same bytes, up to where that line starts.
    const uint32_t crc = Crc32(out);
    out += kEnd;
    out += std::to_string(entries.size());
    out += '\t';
    out += Hex8(crc);
    out += '\n';
    return out;
}

// All or nothing: entries gather in a local map and out is assigned only once every check has
// passed. A lineNumber of 0 given to fail leaves the line out of the message.
bool PreferenceStore::Parse(std::string_view text, Entries& out, std::string* error) {
    auto fail = [&](std::string what, size_t lineNumber) {
        if (error != nullptr)
            *error = lineNumber > 0 ? what + " at line " + std::to_string(lineNumber) : what;
        return false;
    };
    Entries entries;
    size_t pos = 0;
    for (size_t lineNumber = 1;; ++lineNumber) {
        const size_t lineStart = pos;
        const size_t newline = text.find('\n', pos);
        // Every line needs its newline, the end line too, so a file cut short anywhere ends up
        // here or at a failed check. This also ends the loop, since each pass otherwise moves pos
        // past a newline.
        if (newline == std::string_view::npos) {
            return fail(text.empty() ? "empty file" : "truncated (no end line)", 0);
        }
        const std::string_view line = text.substr(pos, newline - pos);
        pos = newline + 1;

        if (lineNumber == 1) {
            if (line.substr(0, kHeader.size()) != kHeader) return fail("not a preferences file", 0);
            int version = 0;
            if (!ParseNumber(line.substr(kHeader.size()), version)) return fail("bad header", 1);
            if (version != kVersion)
                return fail("unsupported version " + std::to_string(version), 1);
            continue;
        }
        if (line.substr(0, kEnd.size()) == kEnd) {
            // For "end\t2\t1234abcd" rest is "2\t1234abcd" and tab is 1, leaving 10 - 1 - 1 = 8
            // digits.
            const std::string_view rest = line.substr(kEnd.size());
            const size_t tab = rest.find('\t');
            size_t count = 0;
            if (tab == std::string_view::npos || !ParseNumber(rest.substr(0, tab), count) ||
                rest.size() - tab - 1 != 8)
                return fail("malformed end line", lineNumber);
            // Compared as text, so the digits must be lower case, as Hex8 writes them.
            if (Hex8(Crc32(text.substr(0, lineStart))) != rest.substr(tab + 1))
                return fail("checksum mismatch", 0);
            if (count != entries.size()) return fail("entry count mismatch", 0);
            if (pos != text.size()) return fail("data after the end line", lineNumber);
            out = std::move(entries);
            return true;
        }
        std::string key;
        Value value;
        std::string why;
        if (!ParseEntry(line, key, value, why)) return fail(why, lineNumber);
        // emplace does not overwrite, so a repeated key is reported instead of one value silently
        // winning.
        if (!entries.emplace(std::move(key), std::move(value)).second)
            return fail("duplicate key", lineNumber);
    }
}

} // namespace engine
