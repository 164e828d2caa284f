/*
 * Checks the level list codec in both directions: against reference fixtures byte for byte,
 * against streams put together by hand with Writer, and against damaged input. FixtureRecords
 * supplies the values that the fixture files hold, so one set of records serves as the input of
 * Encode and the expected output of Decode. The hand-made streams follow the id scheme that Encode
 * uses: list 1, library 2, item array 3, first record 4. A Decode result is checked for its status
 * before its maps are used, and the error text is part of what the tests fix.
 */
#include "game/levels/MapListCodec.h"

#include "platform/nrbf/Writer.h"
#include "tests/game/levels/FixtureRecords.h"
#include "tests/platform/nrbf/Fixtures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

using MapListCodec::Decode;
using MapListCodec::DecodeStatus;
using MapListCodec::Encode;

// Each fixture is decoded and compared with generated records, then the same records are encoded
// and compared with the file. Going both ways catches a mistake that reader and writer share,
// which a round trip alone would let through.
TEST(MapListCodec, ReadsReferenceListsAndWritesTheirBytesExactly) {
    for (const auto& [file, count] :
         {std::pair{"list3.nrbf", 3}, {"list500.nrbf", 500}, {"empty.nrbf", 0}}) {
        SCOPED_TRACE(file);
        const std::string reference = ReadFixture(file);
        ASSERT_FALSE(reference.empty());
        const auto d = Decode(reference);
        ASSERT_EQ(d.status, DecodeStatus::Ok) << d.error;
        EXPECT_TRUE(SameRecords(d.maps, FixtureRecords(count)));
        EXPECT_EQ(Encode(FixtureRecords(count)), reference);
    }
}

TEST(MapListCodec, WritesNullRunsAndSpareCapacityAsTheReferenceDoes) {
    // The fixture's shape: records 1..6 with runs of 1, 2, 255, 256, 300 nulls between them,
    // in a list of capacity 1200.
    const std::vector<Map> records = FixtureRecords(6);
    // Items are pointers so that a slot can be null. They point into records, which must therefore
    // outlive the list and keep its storage.
    std::vector<const Map*> items;
    int r = 0;
    for (int run : {1, 2, 255, 256, 300, 0}) {
        items.push_back(&records[r++]);
        items.insert(items.end(), run, nullptr);
    }
    // The size is taken before the padding: 6 records and 1+2+255+256+300 = 814 nulls make 820
    // items. The resize then adds 380 null slots that count as capacity but lie past the size.
    const auto size = static_cast<std::int32_t>(items.size());
    items.resize(1200, nullptr);
    EXPECT_EQ(MapListCodec::EncodeList(items, size, size), ReadFixture("nulls.nrbf"));
}

// The fixture has one null straight after its first record, so the second item is the first to be
// refused. Positions in messages count from 1.
TEST(MapListCodec, ANullRecordIsInvalid) {
    const auto d = Decode(ReadFixture("nulls.nrbf"));
    EXPECT_EQ(d.status, DecodeStatus::Invalid);
    EXPECT_EQ(d.error, "record 2 is null");
}

// Null and empty arrays both come out as empty Fruits. The last two records have equal colours,
// and the Level check shows that the fourth is still a record of its own and not a second copy of
// the third.
TEST(MapListCodec, NullEmptyAndSharedFruitsRead) {
    const auto d = Decode(ReadFixture("fruits.nrbf"));
    ASSERT_EQ(d.status, DecodeStatus::Ok) << d.error;
    ASSERT_EQ(d.maps.size(), 4u);
    EXPECT_TRUE(d.maps[0].Fruits.empty());
    EXPECT_TRUE(d.maps[1].Fruits.empty());
    EXPECT_EQ(d.maps[2].Fruits, FixtureRecord(3).Fruits);
    EXPECT_EQ(d.maps[3].Fruits, FixtureRecord(3).Fruits);
    EXPECT_EQ(d.maps[3].Level, 4);
}

// The type and library names in a stream may differ from the ones Encode writes; the records must
// come out the same.
TEST(MapListCodec, AnotherLibraryNameAndVersionStillRead) {
    const auto d = Decode(ReadFixture("other-naming.nrbf"));
    ASSERT_EQ(d.status, DecodeStatus::Ok) << d.error;
    EXPECT_TRUE(SameRecords(d.maps, FixtureRecords(3)));
}

// The generator has a fixed seed, so a failure repeats with the same values on the next run.
TEST(MapListCodec, GeneratedListsRoundTripBitForBit) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::int32_t> any(std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max());
    // The counts take in the empty list, 4 and 5 on either side of a capacity of 4, and 1025, one
    // past a power of two.
    for (int count : {0, 1, 4, 5, 500, 1025}) {
        std::vector<Map> maps(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            Map& m = maps[static_cast<std::size_t>(i)];
            m.Level = i + 1;
            m.TargetScore = any(rng);
            // A random bit pattern is copied into the float instead of converting a number, so
            // that patterns ordinary arithmetic would not produce are tried too.
            const std::uint32_t bits = static_cast<std::uint32_t>(any(rng));
            std::memcpy(&m.LimitTime, &bits, sizeof bits); // NaNs and denormals included
            // Lengths run from 0 to 8, one more than the 7 colours that fit in the vector's inline
            // room, so heap storage is covered as well.
            m.Fruits.resize(static_cast<std::size_t>(i % 9));
            for (auto& f : m.Fruits)
                f = any(rng);
            m.Freeze = any(rng);
            m.Power1 = any(rng);
            m.Power2 = any(rng);
            m.Power3 = any(rng);
            m.Stars = any(rng);
            m.Locked = i % 2;
            m.Win = i % 3 == 0;
            m.HightScore = any(rng);
        }
        const std::string bytes = Encode(maps);
        const auto d = Decode(bytes);
        ASSERT_EQ(d.status, DecodeStatus::Ok) << d.error;
        EXPECT_TRUE(SameRecords(d.maps, maps)) << count;
        // Comparing the bytes of a second encoding also covers NaN, which is unequal to itself
        // under ==.
        EXPECT_EQ(Encode(d.maps), bytes) << count;
    }
}

namespace {
using namespace platform::nrbf;

// The start of a stream whose root is a list of one record: the list and its array; the record
// (id 4) comes next.
void ListOfOneHead(Writer& w) {
    // The header names object 1 as the root, and the list below takes that id.
    w.Header(1);
    w.BinaryLibrary(2, "L");
    const MemberSpec list[] = {{"_items", {BinaryType::Class, PrimitiveType::None, "Map[]", 2}},
                               {"_size", {BinaryType::Primitive, PrimitiveType::Int32}}};
    // The values of the two declared members must follow at once and in this order: _items as a
    // reference to array 3, then _size as 1.
    w.SystemClassWithMembersAndTypes(1, "System.Collections.Generic.List`1[[Map, L]]", list);
    w.MemberReference(3);
    w.Int32(1);
    // The array has one slot, so exactly one item has to follow; the caller writes it.
    w.BinaryArray(3, 1, {BinaryType::Class, PrimitiveType::None, "Map", 2});
}

// A stream whose root is a list of one record with the given members.
std::string ListOf(std::span<const MemberSpec> mapMembers, void (*values)(Writer&)) {
    Writer w;
    ListOfOneHead(w);
    // The callback must write one value per entry of mapMembers, in that order and of the declared
    // type. The values carry no names, so a slip would shift the ones after it. The final 2 is the
    // library id declared in the head.
    w.ClassWithMembersAndTypes(4, "Map", mapMembers, 2);
    values(w);
    w.MessageEnd();
    return w.Take();
}

constexpr TypeSpec kI32{BinaryType::Primitive, PrimitiveType::Int32};
constexpr TypeSpec kBool{BinaryType::Primitive, PrimitiveType::Boolean};
} // namespace

// The members are declared in the reverse of the usual order with an unknown one at the end, so a
// reader that relied on position would put values in the wrong fields.
TEST(MapListCodec, MembersAreMatchedByNameInAnyOrderAndExtrasIgnored) {
    const MemberSpec members[] = {{"HightScore", kI32},
                                  {"Win", kBool},
                                  {"Locked", kBool},
                                  {"Stars", kI32},
                                  {"Power3", kI32},
                                  {"Power2", kI32},
                                  {"Power1", kI32},
                                  {"Freeze", kI32},
                                  {"Fruits", {BinaryType::PrimitiveArray, PrimitiveType::Int32}},
                                  {"LimitTime", {BinaryType::Primitive, PrimitiveType::Single}},
                                  {"TargetScore", kI32},
                                  {"Level", kI32},
                                  {"Extra", {BinaryType::String}}};
    const auto d = Decode(ListOf(members, [](Writer& w) {
        w.Int32(9);       // HightScore
        w.Boolean(true);  // Win
        w.Boolean(false); // Locked
        // Traced against the declaration, this gives Stars 3, Power3 0, Power2 2, Power1 1 and
        // Freeze 4.
        for (std::int32_t v : {3, 0, 2, 1, 4})
            w.Int32(v); // Stars, Power3 .. Power1, Freeze
        w.Nulls(1);     // Fruits
        // The next three values are LimitTime, TargetScore and Level.
        w.Single(70.5f);
        w.Int32(2100);
        w.Int32(1);
        w.Nulls(1); // Extra
    }));
    ASSERT_EQ(d.status, DecodeStatus::Ok) << d.error;
    ASSERT_EQ(d.maps.size(), 1u);
    EXPECT_TRUE(d.maps[0].Fruits.empty());
    const Map& m = d.maps[0];
    EXPECT_EQ(m.Level, 1);
    EXPECT_EQ(m.TargetScore, 2100);
    EXPECT_EQ(m.LimitTime, 70.5f);
    EXPECT_EQ(m.HightScore, 9);
    EXPECT_TRUE(m.Win);
    EXPECT_FALSE(m.Locked);
    EXPECT_EQ(m.Stars, 3);
    EXPECT_EQ(m.Freeze, 4);
}

TEST(MapListCodec, RecordsWithoutMemberTypesRead) {
    // ClassWithMembers: no member types, every value a MemberPrimitiveTyped record.
    Writer w;
    ListOfOneHead(w);
    // The record is spelled out field by field: its type byte, object id 4, class name, member
    // count, member names and library id.
    w.Byte(static_cast<std::uint8_t>(RecordType::ClassWithMembers));
    w.Int32(4);
    w.String("Map");
    const Map want = FixtureRecord(1);
    const char* names[] = {"Level",  "TargetScore", "LimitTime", "Fruits", "Freeze", "Power1",
                           "Power2", "Power3",      "Stars",     "Locked", "Win",    "HightScore"};
    // This count must equal the length of names, because the reader takes that many strings before
    // it expects the library id.
    w.Int32(12);
    for (const char* n : names)
        w.String(n);
    w.Int32(2);
    // With no types declared up front, a primitive value has to say what it is: a record type
    // byte, then a primitive type byte, then the value.
    auto typed = [&](PrimitiveType t) {
        w.Byte(static_cast<std::uint8_t>(RecordType::MemberPrimitiveTyped));
        w.Byte(static_cast<std::uint8_t>(t));
    };
    // The comma operator fixes the order, prefix first and value second; in the loop below it also
    // keeps both calls in a body without braces.
    typed(PrimitiveType::Int32), w.Int32(want.Level);
    typed(PrimitiveType::Int32), w.Int32(want.TargetScore);
    typed(PrimitiveType::Single), w.Single(want.LimitTime);
    // Fruits points ahead to object 5, which is written after the record ends, so the reader has
    // to resolve it once the array has been read.
    w.MemberReference(5);
    for (std::int32_t v : {want.Freeze, want.Power1, want.Power2, want.Power3, want.Stars})
        typed(PrimitiveType::Int32), w.Int32(v);
    typed(PrimitiveType::Boolean), w.Boolean(want.Locked);
    typed(PrimitiveType::Boolean), w.Boolean(want.Win);
    typed(PrimitiveType::Int32), w.Int32(want.HightScore);
    w.ArraySinglePrimitive(5, want.Fruits);
    w.MessageEnd();
    const auto d = Decode(w.Take());
    ASSERT_EQ(d.status, DecodeStatus::Ok) << d.error;
    EXPECT_TRUE(SameRecords(d.maps, {want}));
}

TEST(MapListCodec, WrongShapesAreInvalid) {
    // A Map whose LimitTime is an Int32.
    const MemberSpec wrongType[] = {
        {"Level", kI32},     {"TargetScore", kI32},
        {"LimitTime", kI32}, {"Fruits", {BinaryType::PrimitiveArray, PrimitiveType::Int32}},
        {"Freeze", kI32},    {"Power1", kI32},
        {"Power2", kI32},    {"Power3", kI32},
        {"Stars", kI32},     {"Locked", kBool},
        {"Win", kBool},      {"HightScore", kI32}};
    // The values match the declared types, Int32 61 for LimitTime included, so the stream itself
    // is well formed and the refusal comes from the check of the Map's members.
    auto d = Decode(ListOf(wrongType, [](Writer& w) {
        w.Int32(1);
        w.Int32(1);
        w.Int32(61);
        w.Nulls(1);
        for (int i = 0; i < 5; ++i)
            w.Int32(0);
        w.Boolean(false);
        w.Boolean(false);
        w.Int32(0);
    }));
    EXPECT_EQ(d.status, DecodeStatus::Invalid);
    EXPECT_EQ(d.error, "record 1: LimitTime has the wrong type");

    // ... and one whose Fruits is a bare number, its other members all as they should be.
    MemberSpec bareFruits[std::size(wrongType)];
    std::copy(std::begin(wrongType), std::end(wrongType), bareFruits);
    // Index 2 is LimitTime and index 3 is Fruits. LimitTime is put right first, or the error would
    // name it and the Fruits check would not be reached.
    bareFruits[2].type = {BinaryType::Primitive, PrimitiveType::Single};
    bareFruits[3].type = kI32;
    d = Decode(ListOf(bareFruits, [](Writer& w) {
        w.Int32(1);
        w.Int32(1);
        w.Single(61);
        w.Int32(5);
        for (int i = 0; i < 5; ++i)
            w.Int32(0);
        w.Boolean(false);
        w.Boolean(false);
        w.Int32(0);
    }));
    EXPECT_EQ(d.status, DecodeStatus::Invalid);
    EXPECT_EQ(d.error, "record 1: Fruits has the wrong type");

    // Eleven of the twelve members are absent; the message names TargetScore, which comes right
    // after Level.
    const MemberSpec missing[] = {{"Level", kI32}};
    d = Decode(ListOf(missing, [](Writer& w) { w.Int32(1); }));
    EXPECT_EQ(d.status, DecodeStatus::Invalid);
    EXPECT_EQ(d.error, "Map has no member TargetScore");

    // The root is a Map, not a list.
    std::string bytes = Encode(FixtureRecords(1));
    Writer w;
    // Object 4 is the first record in Encode's output. The header has the same length whatever
    // root id it holds, so writing it over the front leaves the rest of the stream where it was.
    w.Header(4);
    std::string header = w.Take();
    bytes.replace(0, header.size(), header);
    d = Decode(bytes);
    EXPECT_EQ(d.status, DecodeStatus::Invalid);
    EXPECT_EQ(d.error, "the root object is not a list");

    // A list whose items are an array of plain objects, which may hold bare values: a number
    // where a record belongs.
    Writer numberItem;
    numberItem.Header(1);
    numberItem.BinaryLibrary(2, "L");
    const MemberSpec list[] = {{"_items", {BinaryType::Class, PrimitiveType::None, "Map[]", 2}},
                               {"_size", kI32}};
    numberItem.SystemClassWithMembersAndTypes(1, "System.Collections.Generic.List`1[[Map, L]]",
                                              list);
    numberItem.MemberReference(3);
    numberItem.Int32(1);
    // This record type is followed by the array's id, 3, and its length, 1. The item after it is a
    // typed primitive, 12345, in the place of an object.
    numberItem.Byte(static_cast<std::uint8_t>(RecordType::ArraySingleObject));
    numberItem.Int32(3);
    numberItem.Int32(1);
    numberItem.Byte(static_cast<std::uint8_t>(RecordType::MemberPrimitiveTyped));
    numberItem.Byte(static_cast<std::uint8_t>(PrimitiveType::Int32));
    numberItem.Int32(12345);
    numberItem.MessageEnd();
    d = Decode(numberItem.Take());
    EXPECT_EQ(d.status, DecodeStatus::Invalid);
    EXPECT_EQ(d.error, "record 1 is not a Map");

    // Here the wording is left open; a failure just has to come with some message.
    d = Decode("not a stream");
    EXPECT_EQ(d.status, DecodeStatus::Invalid);
    EXPECT_FALSE(d.error.empty());

    Writer nullRoot;
    // Root id 0 stands for a null root. It has a status of its own, so callers can tell it from a
    // broken stream.
    nullRoot.Header(0);
    nullRoot.MessageEnd();
    EXPECT_EQ(Decode(nullRoot.Take()).status, DecodeStatus::NullRoot);
}

TEST(MapListCodec, SizePastTheArrayIsInvalid) {
    std::string bytes = Encode(FixtureRecords(3)); // capacity 4
    // _items (a reference to 3), then _size and _version.
    const std::string members("\x09\x03\x00\x00\x00\x03\x00\x00\x00\x03", 10);
    auto at = bytes.find(members);
    ASSERT_NE(at, std::string::npos);
    // Five bytes on, past the mark and the four-byte id, lies the low byte of _size. Setting it to
    // 5 asks for more than the 4 slots there are.
    at += 5;
    bytes[at] = 5;
    const auto d = Decode(bytes);
    EXPECT_EQ(d.status, DecodeStatus::Invalid);
    EXPECT_EQ(d.error, "the list's _size passes the end of _items");
    bytes[at] = 4; // within capacity, but the fourth item is null
    EXPECT_EQ(Decode(bytes).error, "record 4 is null");
}

TEST(MapListCodec, EveryTruncationAndBitFlipIsAnErrorOrAList) {
    const std::string list = ReadFixture("list3.nrbf");
    // The loop stops one byte short of the full list, so each prefix, the empty one included,
    // lacks at least the end of the message.
    for (std::size_t n = 0; n < list.size(); ++n)
        EXPECT_EQ(Decode(std::string_view(list).substr(0, n)).status, DecodeStatus::Invalid) << n;
    int ok = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Each bit is flipped alone in a new copy, so damage does not build up. Many flips change
        // just a value and still give a readable list, hence the two accepted outcomes.
        for (int bit = 0; bit < 8; ++bit) {
            std::string bytes = list;
            bytes[i] = static_cast<char>(bytes[i] ^ (1 << bit));
            const auto d = Decode(bytes);
            if (d.status == DecodeStatus::NullRoot) continue; // the root id flipped to 0
            if (d.status == DecodeStatus::Invalid) {
                EXPECT_FALSE(d.error.empty());
                continue;
            }
            ++ok;
            // Whatever was read writes and reads back unchanged.
            const auto again = Decode(Encode(d.maps));
            ASSERT_EQ(again.status, DecodeStatus::Ok);
            EXPECT_TRUE(SameRecords(again.maps, d.maps));
        }
    }
    // Without this the test would pass even if no damaged stream were read and the round trip
    // above never ran.
    EXPECT_GT(ok, 0);
}
