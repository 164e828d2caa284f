#include "game/levels/MapListShortcut.h"

#include "game/levels/MapListCodec.h"
#include "tests/game/levels/FixtureRecords.h"
#include "tests/platform/nrbf/Fixtures.h"

#include <gtest/gtest.h>
#include <random>

using MapListCodec::DecodeGraph;
using MapListCodec::DecodeStatus;
using MapListCodec::DecodeWriterLayout;
using MapListCodec::Encode;

namespace {

// Whenever the shortcut reads a stream, the general reader reads the same records from it.
// Returns whether the shortcut took it.
bool AgreesWithGeneralReader(std::string_view bytes) {
    const auto quick = DecodeWriterLayout(bytes);
    if (!quick) return false;
    const auto full = DecodeGraph(bytes);
    EXPECT_EQ(full.status, DecodeStatus::Ok) << full.error;
    EXPECT_TRUE(SameRecords(*quick, full.maps));
    return true;
}

std::vector<Map> Varied(int count) {
    std::vector<Map> maps = FixtureRecords(count);
    for (int i = 0; i < count; ++i) // Fruits of 0 to 8 colours, past the inline room too
        maps[static_cast<std::size_t>(i)].Fruits.resize(static_cast<std::size_t>(i % 9), i);
    return maps;
}

} // namespace

TEST(MapListShortcut, TakesWhatTheWriterAndTheReferenceWrite) {
    for (int count : {0, 1, 5, 500, 1025}) {
        SCOPED_TRACE(count);
        const std::vector<Map> maps = Varied(count);
        const auto quick = DecodeWriterLayout(Encode(maps));
        ASSERT_TRUE(quick.has_value());
        EXPECT_TRUE(SameRecords(*quick, maps));
    }
    for (const char* file : {"list3.nrbf", "list500.nrbf", "empty.nrbf", "other-naming.nrbf"}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(AgreesWithGeneralReader(ReadFixture(file)));
    }
}

TEST(MapListShortcut, LeavesOtherLayoutsToTheGeneralReader) {
    // Null and shared Fruits; null records between the others; another member order.
    for (const char* file : {"fruits.nrbf", "nulls.nrbf", "rich.nrbf"}) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(DecodeWriterLayout(ReadFixture(file)).has_value());
    }
    // A list with spare capacity still goes the short way; one with a record past _size not.
    const std::vector<Map> records = FixtureRecords(3);
    std::vector<const Map*> items = {&records[0], &records[1], &records[2], nullptr, nullptr};
    EXPECT_TRUE(DecodeWriterLayout(MapListCodec::EncodeList(items, 3, 7)).has_value());
    const std::string spare = MapListCodec::EncodeList(items, 3, 7);
    items[3] = &records[0];
    EXPECT_FALSE(DecodeWriterLayout(MapListCodec::EncodeList(items, 3, 7)).has_value());

    // Faults that keep every record in place: the general reader refuses them, so must this.
    const std::string lastItemAndNulls("\x09\x06\x00\x00\x00\x0D\x02", 7);
    const std::size_t nulls = spare.find(lastItemAndNulls);
    ASSERT_NE(nulls, std::string::npos);
    std::string emptyRun = spare;
    emptyRun.insert(nulls + 5, std::string("\x0D\x00", 2));
    for (const std::string& bytes : {spare + '\0', emptyRun}) {
        EXPECT_FALSE(DecodeWriterLayout(bytes).has_value());
        EXPECT_EQ(DecodeGraph(bytes).status, DecodeStatus::Invalid);
    }
}

TEST(MapListShortcut, NeverReadsWhatTheGeneralReaderReadsOtherwise) {
    const std::string small = Encode(Varied(3));
    int taken = 0;
    for (std::size_t n = 0; n < small.size(); ++n)
        EXPECT_FALSE(DecodeWriterLayout(std::string_view(small).substr(0, n)).has_value()) << n;
    for (std::size_t i = 0; i < small.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string bytes = small;
            bytes[i] = static_cast<char>(bytes[i] ^ (1 << bit));
            taken += AgreesWithGeneralReader(bytes);
        }
    }
    // Bytes set to values that mean something to the format, anywhere in a longer list.
    const std::string longer = Encode(Varied(40));
    std::mt19937 rng(11);
    const unsigned char telling[] = {0, 1, 2, 3, 4, 5, 9, 10, 11, 13, 14, 15, 0x7F, 0x80, 0xFF};
    for (int trial = 0; trial < 20000; ++trial) {
        std::string bytes = longer;
        for (int k = 0; k < 1 + trial % 3; ++k)
            bytes[rng() % bytes.size()] = static_cast<char>(telling[rng() % sizeof telling]);
        taken += AgreesWithGeneralReader(bytes);
    }
    EXPECT_GT(taken, 1000); // the damage left many streams in the layout, values changed
}
