/*
 * Checks PreferenceStore against real files in temporary folders: values are saved and read back
 * by a second store, files are cut short or altered by hand, and saves are made to fail. A store
 * reads its file when constructed, so a reload is simply a fresh store on the same folder. Three
 * kinds of file matter: prefs.txt holds the last save, prefs.txt.bak the one before it, and a name
 * starting with prefs.txt.corrupt- keeps bytes that did not parse. Captured log lines show whether
 * trouble was reported.
 */
#include "engine/storage/PreferenceStore.h"

#include "ChildProcess.h"
#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"

#include <bit>
#include <climits>
#include <cmath>
#include <csignal>
#include <gtest/gtest.h>
#include <limits>
#include <sys/resource.h>

namespace engine {
namespace {

using testing::RunInChild;
using testing::TempFolder;
using Entries = PreferenceStore::Entries;

// A failed ASSERT leaves just this helper, not the calling test, which then runs on with the file
// not written.
void WriteRaw(const std::filesystem::path& path, std::string_view bytes) {
    ASSERT_TRUE(WriteFileAtomically(path, bytes).ok);
}

// Uses EXPECT because ASSERT needs a function returning void; on failure the test goes on with
// whatever bytes were read.
std::string ReadRaw(const std::filesystem::path& path) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
    return bytes;
}

// Floats compare by bits so that -0 and NaN count too.
bool SameValue(const PreferenceStore::Value& a, const PreferenceStore::Value& b) {
    // Must come first: std::get<float>(b) below throws if b holds another type.
    if (a.index() != b.index()) return false;
    // With == alone, -0.0f would equal 0.0f and a lost sign would go unseen, while NaN would
    // differ from itself. Two NaNs count as the same even if their bits differ.
    if (const float* x = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*x) == std::bit_cast<uint32_t>(std::get<float>(b)) ||
               (std::isnan(*x) && std::isnan(std::get<float>(b)));
    return a == b;
}

// Entries chosen to upset a line-based text format: separators, line breaks and backslashes in
// keys and values, a NUL byte, text that imitates the format's own lines, and the extremes of int
// and float. The NUL string is given its length of 3, since a plain literal would end after the a.
const Entries& AwkwardEntries() {
    static const Entries entries = {
        {"", std::string("empty key")},
        {"MaxWinLevel", 42},
        {"min", INT_MIN},
        {"max", INT_MAX},
        {"key=with=equals", std::string("value=too")},
        {"multi\nline\r\nkey", std::string("multi\nline\nvalue\n")},
        {"tab\tkey", std::string("\ttabs\t")},
        {"back\\slash\\", std::string("\\n is not a newline\\")},
        {"ключ 日本 🎮", std::string("значение ✓ 音楽")},
        {"controls", std::string("\x01\x1f\x7f end")},
        {"nul", std::string("a\0b", 3)},
        {"i\tlooks like\ta line", std::string("end\t0\t00000000")},
        {"spaces", std::string("  leading and trailing  ")},
        {"my_language", std::string("")},
        {"MusicVolume", 0.1f},
        {"third", 1.0f / 3.0f},
        {"negzero", -0.0f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"huge", std::numeric_limits<float>::max()},
        {"lowest", std::numeric_limits<float>::lowest()},
        {"inf", std::numeric_limits<float>::infinity()},
        {"-inf", -std::numeric_limits<float>::infinity()},
        {"nan", std::numeric_limits<float>::quiet_NaN()},
    };
    return entries;
}

// A value holds one type at a time, so one of the three branches runs for each entry.
void Fill(PreferenceStore& store, const Entries& entries) {
    for (const auto& [key, value] : entries) {
        if (const int* i = std::get_if<int>(&value)) store.SetInt(key, *i);
        if (const float* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
        if (const std::string* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
    }
}

TEST(PreferenceStore, ValuesSurviveAReload) {
    TempFolder folder;
    {
        PreferenceStore store(folder.Path());
        EXPECT_TRUE(store.AllEntries().empty()); // first run: no file yet
        Fill(store, AwkwardEntries());
        ASSERT_TRUE(store.Save());
    }
    LogCapture log;
    PreferenceStore reloaded(folder.Path());
    // A clean load logs nothing. The message after << is evaluated only when the check fails, so
    // front() is not called on an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    ASSERT_EQ(reloaded.AllEntries().size(), AwkwardEntries().size());
    for (const auto& [key, value] : AwkwardEntries()) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(reloaded.HasKey(key));
        EXPECT_TRUE(SameValue(reloaded.AllEntries().find(key)->second, value));
    }
    EXPECT_EQ(reloaded.GetInt("min"), INT_MIN);
    // 0.1f has no exact binary form, so exact equality proves that the saved text has enough
    // digits to restore the same float.
    EXPECT_EQ(reloaded.GetFloat("MusicVolume", 1.0f), 0.1f);
    EXPECT_EQ(reloaded.GetString("nul"), std::string("a\0b", 3));
}

TEST(PreferenceStore, MissingKeyOrWrongTypeGivesTheDefault) {
    TempFolder folder;
    PreferenceStore store(folder.Path());
    store.SetInt("int", 5);
    store.SetFloat("float", 0.5f);
    store.SetString("string", "7");

    // Types are not converted on reading: the float 0.5 is not cut to 0, and the string "7" is not
    // parsed as 7. The caller's default comes back instead.
    EXPECT_EQ(store.GetInt("float", -1), -1);
    EXPECT_EQ(store.GetInt("string", -1), -1);
    EXPECT_EQ(store.GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(store.GetFloat("string", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("int", "d"), "d");
    EXPECT_EQ(store.GetString("float", "d"), "d");
    EXPECT_EQ(store.GetInt("absent"), 0);
    EXPECT_EQ(store.GetFloat("absent"), 0.0f);
    EXPECT_EQ(store.GetString("absent"), "");
    EXPECT_TRUE(store.HasKey("float"));
    EXPECT_FALSE(store.HasKey("absent"));

    store.SetFloat("int", 2.5f); // a set replaces the type as well
    EXPECT_EQ(store.GetInt("int", -1), -1);
    EXPECT_EQ(store.GetFloat("int"), 2.5f);
}

TEST(PreferenceStore, DeletionsAreSavedToo) {
    TempFolder folder;
    {
        PreferenceStore store(folder.Path());
        Fill(store, {{"a", 1}, {"b", 2}, {"c", 3}});
        ASSERT_TRUE(store.Save());
        // The key was saved before, so its absence after the reload shows that a save writes the
        // whole current state and does not merge it with the old file.
        store.DeleteKey("b");
        // Deleting an absent key is allowed and does not stop the save that follows.
        store.DeleteKey("never there");
        ASSERT_TRUE(store.Save());
    }
    {
        PreferenceStore store(folder.Path());
        EXPECT_TRUE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("b"));
        store.DeleteAll();
        ASSERT_TRUE(store.Save());
    }
    EXPECT_TRUE(PreferenceStore(folder.Path()).AllEntries().empty());
}

// Any truncation and any changed byte of a real file is caught by the parser.
TEST(PreferenceStore, ParserRejectsEveryTruncationAndFlippedByte) {
    const std::string good =
        PreferenceStore::Serialize({{"MaxWinLevel", 12}, {"v", 0.25f}, {"s", std::string("x")}});
    Entries parsed;
    ASSERT_TRUE(PreferenceStore::Parse(good, parsed));
    ASSERT_EQ(parsed.size(), 3u);
    // n runs from 0, the empty text, to one byte short of the whole, so a file that lacks just its
    // last newline is refused as well.
    for (size_t n = 0; n < good.size(); ++n) {
        Entries out;
        EXPECT_FALSE(PreferenceStore::Parse(good.substr(0, n), out)) << "prefix of " << n;
    }
    for (size_t i = 0; i < good.size(); ++i) {
        // Flips one bit at a time: the lowest, the one that separates upper from lower case in
        // ASCII letters, and the highest, which takes the byte out of ASCII. A parser that ignored
        // case anywhere would be caught by the second.
        for (unsigned char bit : {0x01, 0x20, 0x80}) {
            std::string damaged = good;
            damaged[i] = static_cast<char>(damaged[i] ^ bit);
            Entries out;
            EXPECT_FALSE(PreferenceStore::Parse(damaged, out)) << "byte " << i << " ^ " << +bit;
        }
    }
}

// name becomes the last part of the test's name, so it has to be unique and made of letters and
// digits; bytes is the whole content of prefs.txt.
struct CorruptCase {
    const char* name;
    std::string bytes;
};

class CorruptFile : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptFile, IsKeptAsideLoggedAndTheStoreStartsEmpty) {
    TempFolder folder;
    const auto path = folder / "prefs.txt";
    WriteRaw(path, GetParam().bytes);

    LogCapture log;
    PreferenceStore store(folder.Path());
    // These folders have no backup, so a damaged file leaves the store with nothing to fall back
    // on.
    EXPECT_TRUE(store.AllEntries().empty());
    EXPECT_TRUE(log.Contains("damaged")) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    const auto aside = folder.NamesStartingWith("prefs.txt.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    // The copy must match byte for byte, so the file is moved or copied as it was, not rewritten
    // from what could be parsed.
    EXPECT_EQ(ReadRaw(folder / aside[0]), GetParam().bytes);
    EXPECT_TRUE(log.Contains(aside[0]));

    // The store carries on; the damaged copy is still there after the next save.
    store.SetInt("MaxWinLevel", 3);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(folder.Path()).GetInt("MaxWinLevel"), 3);
    EXPECT_EQ(ReadRaw(folder / aside[0]), GetParam().bytes);
}

std::string GoodFile() {
    return PreferenceStore::Serialize({{"MaxWinLevel", 9}, {"my_language", std::string("Ru")}});
}

// The suite prefix is left empty, and the last argument names each test after its case instead of
// by number.
INSTANTIATE_TEST_SUITE_P(
    , CorruptFile,
    ::testing::Values(CorruptCase{"Garbage", "\x89PNG\r\n\x1a\n not prefs at all"},
                      CorruptCase{"Empty", ""},
                      CorruptCase{"TruncatedInTheMiddle", GoodFile().substr(0, 30)},
                      CorruptCase{"TruncatedBeforeLastNewline",
                                  GoodFile().substr(0, GoodFile().size() - 1)},
                      CorruptCase{"NewerVersion", "glimmet-prefs\t2\nend\t0\t00000000\n"},
                      CorruptCase{"DataAfterTheEnd", GoodFile() + "i\tx\t1\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreferenceStore, DamagedFileFallsBackToTheBackup) {
    TempFolder folder;
    {
        PreferenceStore store(folder.Path());
        store.SetInt("MaxWinLevel", 4);
        ASSERT_TRUE(store.Save());
        store.SetInt("MaxWinLevel", 5);
        ASSERT_TRUE(store.Save()); // prefs.txt.bak now holds 4
    }
    const std::string good = ReadRaw(folder / "prefs.txt");
    // Half of a valid file is enough to fail parsing, while the backup with level 4 stays whole.
    WriteRaw(folder / "prefs.txt", good.substr(0, good.size() / 2));

    LogCapture log;
    PreferenceStore store(folder.Path());
    // 5 is lost along with the damaged file; the backup is one save behind.
    EXPECT_EQ(store.GetInt("MaxWinLevel"), 4);
    EXPECT_TRUE(log.Contains("damaged"));
    EXPECT_TRUE(log.Contains("backup"));
    EXPECT_EQ(folder.NamesStartingWith("prefs.txt.corrupt-").size(), 1u);
    ASSERT_TRUE(store.Save()); // the restored state is written back even though unchanged
    EXPECT_EQ(PreferenceStore(folder.Path()).GetInt("MaxWinLevel"), 4);
}

TEST(PreferenceStore, FailedSaveReportsAndKeepsTheOldFile) {
    TempFolder folder;
    {
        PreferenceStore store(folder.Path());
        store.SetInt("MaxWinLevel", 1);
        ASSERT_TRUE(store.Save());
    }
    const std::string before = ReadRaw(folder / "prefs.txt");

    // The disk fills up mid-write; tests run as root, so a read-only folder would not stop it.
    const int code = RunInChild([&] {
        PreferenceStore store(folder.Path());
        store.SetInt("MaxWinLevel", 2);
        store.SetString("padding", std::string(100000, 'p'));
        // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, it lets
        // the write fail with an error that Save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // The padding alone takes 100000 bytes, so the write breaks off after at most 1024. Limit
        // and signal setting hold for the whole process, hence the child: the later tests must
        // still be able to write.
        limit.rlim_cur = 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        LogCapture log;
        if (store.Save()) return 1;
        return log.Contains("save failed") ? 0 : 2;
    });
    EXPECT_EQ(code, 0) << "1: save reported success, 2: failure not logged";
    EXPECT_EQ(ReadRaw(folder / "prefs.txt"), before);
    EXPECT_EQ(PreferenceStore(folder.Path()).GetInt("MaxWinLevel"), 1);
    // No half-written temporary file may stay behind after the failure.
    EXPECT_TRUE(folder.NamesStartingWith("prefs.txt.tmp").empty());

    // The file name is taken by a folder: unreadable on load, unwritable on save.
    TempFolder other;
    // The inner folder makes prefs.txt a folder that is not empty, so it cannot be removed like an
    // empty one to make room for the file.
    std::filesystem::create_directories(other / "prefs.txt/inner");
    LogCapture log;
    PreferenceStore store(other.Path());
    EXPECT_TRUE(log.Contains("prefs.txt"));
    store.SetInt("MaxWinLevel", 2);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(log.Contains("save failed"));
    EXPECT_FALSE(store.Save()); // still unsaved: reported again, not taken as done
    EXPECT_TRUE(std::filesystem::is_directory(other / "prefs.txt/inner"));
}

} // namespace
} // namespace engine
