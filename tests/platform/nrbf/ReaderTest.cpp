/*
 * Feeds the NRBF reader fixture streams and streams put together record by record with Writer,
 * then checks the resulting graph or the error text. Read turns bytes into a Graph, and the tests
 * walk it from Root through Member or Items to a Value, and from there through Target to the next
 * object. Small helpers do the reading and fail the test when a stream is accepted or refused
 * against expectation. The later tests turn to malformed streams, the adjustable limits, and
 * damaged copies of a good stream.
 */
#include "platform/nrbf/Reader.h"

#include "platform/nrbf/Writer.h"
#include "tests/platform/nrbf/Fixtures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace platform::nrbf;

namespace {

// Finds the member's position through the object's class, then reads the value at that position. A
// missing name fails the test and gives a default Value, so a negative position is never used as
// an index.
Value Member(const Graph& g, const Object& o, std::string_view name) {
    const int at = g.FindMember(g.Class(o), name);
    EXPECT_GE(at, 0) << name;
    return at < 0 ? Value{} : g.Member(o, static_cast<std::uint32_t>(at));
}

// Items of an object array with runs expanded into (is null, run length) pairs.
std::vector<std::pair<bool, std::uint32_t>> Runs(const Graph& g, const Object& array) {
    std::vector<std::pair<bool, std::uint32_t>> runs;
    // One null item can stand for many elements, so the number of items may be smaller than the
    // array's length.
    for (const Value& v : g.Items(array))
        runs.emplace_back(v.IsNull(), v.IsNull() ? v.NullCount() : 1);
    return runs;
}

// Uses EXPECT because ASSERT works only in functions that return void. After a failed read the
// caller still gets a graph, but the test is already marked as failed.
Graph MustRead(const std::string& bytes) {
    Graph g;
    std::string error;
    EXPECT_TRUE(Read(bytes, g, &error)) << error;
    return g;
}

// Also insists on a message, so a stream refused without an explanation fails the test.
std::string ReadError(const std::string& bytes, const ReadOptions& options = {}) {
    Graph g;
    std::string error;
    EXPECT_FALSE(Read(bytes, g, &error, options));
    EXPECT_FALSE(error.empty());
    return error;
}

// Touches everything reachable from every object, as a consumer would.
std::size_t Walk(const Graph& g) {
    std::size_t seen = 0;
    // Goes through the flat object list and follows each reference just one step, so an object
    // that refers to itself cannot cause an endless loop.
    for (const Object& o : g.Objects()) {
        switch (o.kind) {
        case ObjectKind::Class: {
            const ClassInfo& c = g.Class(o);
            seen += g.ClassName(o).size() + g.LibraryName(c.libraryId).size();
            for (std::uint32_t i = 0; i < c.memberCount; ++i) {
                seen += g.MemberName(c, i).size();
                const Value v = g.Member(o, i);
                // Reading the target's id forces the reference to be followed; the sum only gives
                // these reads somewhere to go.
                if (v.IsObject()) seen += static_cast<std::size_t>(g.Target(v).id != 0);
            }
            break;
        }
        case ObjectKind::ObjectArray:
            for (const Value& v : g.Items(o))
                if (v.IsObject()) seen += static_cast<std::size_t>(g.Target(v).id != 0);
            seen += static_cast<std::size_t>(g.Rank(o));
            break;
        case ObjectKind::PrimitiveArray:
            seen += g.PrimitiveData(o).size();
            break;
        case ObjectKind::String:
            seen += g.String(o).size();
            break;
        }
    }
    return seen;
}

constexpr std::string_view kGlimmet =
    "Glimmet, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

} // namespace

TEST(NrbfReader, ReadsTheReferenceListOfThreeRecords) {
    const Graph g = MustRead(ReadFixture("list3.nrbf"));
    const Object* list = g.Root();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->record, RecordType::SystemClassWithMembersAndTypes);
    EXPECT_EQ(g.ClassName(*list),
              "System.Collections.Generic.List`1[[Map, " + std::string(kGlimmet) + "]]");
    EXPECT_EQ(Member(g, *list, "_size").AsInt32(), 3);
    EXPECT_EQ(Member(g, *list, "_version").AsInt32(), 3);

    const Object& items = g.Target(Member(g, *list, "_items"));
    ASSERT_EQ(items.kind, ObjectKind::ObjectArray);
    // A list's backing array can be larger than its count: here there are 4 slots for 3 records,
    // and the last slot is null.
    EXPECT_EQ(items.length, 4u);
    EXPECT_EQ(g.ElementType(items).binary, BinaryType::Class);
    EXPECT_EQ(g.Text(g.ElementType(items).className), "Map");
    EXPECT_EQ(g.LibraryName(g.ElementType(items).libraryId), kGlimmet);
    EXPECT_EQ(Runs(g, items), (std::vector<std::pair<bool, std::uint32_t>>{
                                  {false, 1}, {false, 1}, {false, 1}, {true, 1}}));

    const auto records = g.Items(items);
    for (int i = 0; i < 3; ++i) {
        const Object& m = g.Target(records[i]);
        // Only the first record spells out the class layout. The later ones name it by id, yet
        // must show the same class name and all 12 members.
        EXPECT_EQ(m.record,
                  i == 0 ? RecordType::ClassWithMembersAndTypes : RecordType::ClassWithId);
        EXPECT_EQ(g.ClassName(m), "Map");
        EXPECT_EQ(g.Class(m).memberCount, 12u);
        EXPECT_EQ(Member(g, m, "Level").AsInt32(), i + 1);
        EXPECT_TRUE(Member(g, m, "LimitTime").IsPrimitive(PrimitiveType::Single));
        // Gives 61.25, 63.25 and 65.25, which a float holds exactly, so comparing for equality is
        // sound.
        EXPECT_EQ(Member(g, m, "LimitTime").AsSingle(), 61.25f + 2.0f * static_cast<float>(i));
        // True for the third record alone, as i + 1 is 3 there.
        EXPECT_EQ(Member(g, m, "Win").AsBoolean(), (i + 1) % 3 == 0);
        std::vector<std::int32_t> fruits;
        ASSERT_TRUE(
            g.CopyPrimitives(g.Target(Member(g, m, "Fruits")), PrimitiveType::Int32, fruits));
        ASSERT_EQ(fruits.size(), 7u);
        // The first entries are 2, 3 and 4 for the three records.
        EXPECT_EQ(fruits[0], (i + 1) % 8 + 1);
        EXPECT_EQ(fruits[6], 0);
    }
}

TEST(NrbfReader, NullRunsOfEveryLengthKeepTheirCounts) {
    const Graph g = MustRead(ReadFixture("nulls.nrbf"));
    const Object& items = g.Target(Member(g, *g.Root(), "_items"));
    EXPECT_EQ(items.length, 1200u);
    // The 6 objects and 1 + 2 + 255 + 256 + 300 + 380 = 1194 nulls add up to 1200. The runs of 255
    // and 256 lie on either side of what a one-byte count can hold.
    EXPECT_EQ(Runs(g, items), (std::vector<std::pair<bool, std::uint32_t>>{{false, 1},
                                                                           {true, 1},
                                                                           {false, 1},
                                                                           {true, 2},
                                                                           {false, 1},
                                                                           {true, 255},
                                                                           {false, 1},
                                                                           {true, 256},
                                                                           {false, 1},
                                                                           {true, 300},
                                                                           {false, 1},
                                                                           {true, 380}}));
}

TEST(NrbfReader, FruitsNullEmptyAndSharedResolve) {
    const Graph g = MustRead(ReadFixture("fruits.nrbf"));
    const auto records = g.Items(g.Target(Member(g, *g.Root(), "_items")));
    const auto fruits = [&](int i) { return Member(g, g.Target(records[i]), "Fruits"); };
    // A null member and an empty array are different things: the first has no object, the second
    // has one of length 0.
    EXPECT_TRUE(fruits(0).IsNull());
    ASSERT_TRUE(fruits(1).IsObject());
    EXPECT_EQ(g.Target(fruits(1)).length, 0u);
    ASSERT_TRUE(fruits(2).IsObject() && fruits(3).IsObject());
    // Comparing indices shows that both records refer to one array, not to two arrays with equal
    // contents.
    EXPECT_EQ(fruits(2).ObjectIndex(), fruits(3).ObjectIndex());
    EXPECT_EQ(g.Target(fruits(3)).length, 7u);
}

TEST(NrbfReader, ReadsMostOfWhatTheFormatHolds) {
    // tools/nrbf-fixtures: strings, chars, decimals, dates, rectangular and jagged arrays, boxed
    // primitives, an inline struct, a self-reference, a generic list of Int32.
    const Graph g = MustRead(ReadFixture("rich.nrbf"));
    const Object& rich = *g.Root();
    EXPECT_EQ(g.ClassName(rich), "Rich");
    EXPECT_EQ(g.String(g.Target(Member(g, rich, "Name"))), "Glimmet \u2713 \u00fcn\u00efcode");
    // Both members lead to a single string object, so the text is stored once.
    EXPECT_EQ(Member(g, rich, "Same").ObjectIndex(), Member(g, rich, "Name").ObjectIndex());
    EXPECT_TRUE(Member(g, rich, "Letter").IsPrimitive(PrimitiveType::Char));
    // A Char comes out as its character code and not as its encoded bytes, which for this letter
    // would be two in UTF-8.
    EXPECT_EQ(Member(g, rich, "Letter").Bits(), 0xE9u);
    EXPECT_EQ(g.Text(Member(g, rich, "Price").DecimalText()), "12.34");
    EXPECT_EQ(Member(g, rich, "Span").AsInt64(), 900000000); // ticks of 100 ns
    EXPECT_EQ(Member(g, rich, "Big").AsInt64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Member(g, rich, "UBig").Bits(), std::numeric_limits<std::uint64_t>::max());
    // Bits gives an unsigned value, so the cast back to 8 bits is what restores the sign.
    EXPECT_EQ(static_cast<std::int8_t>(Member(g, rich, "Small").Bits()), -5);
    // Comparing addresses shows that the member leads back to the root itself and not to a copy of
    // it.
    EXPECT_EQ(&g.Target(Member(g, rich, "Next")), &rich);

    const Object& grid = g.Target(Member(g, rich, "Grid"));
    EXPECT_EQ(grid.kind, ObjectKind::PrimitiveArray);
    EXPECT_EQ(g.ArrayType(grid), BinaryArrayType::Rectangular);
    ASSERT_EQ(g.Rank(grid), 2);
    EXPECT_EQ(g.Length(grid, 0), 2);
    EXPECT_EQ(g.Length(grid, 1), 3);
    std::vector<std::int32_t> cells;
    ASSERT_TRUE(g.CopyPrimitives(grid, PrimitiveType::Int32, cells));
    // The 2 by 3 grid comes out as one flat run of six cells; the dimensions have to be asked for
    // separately.
    EXPECT_EQ(cells, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));

    const Object& jagged = g.Target(Member(g, rich, "Jagged"));
    ASSERT_EQ(g.Items(jagged).size(), 2u);
    EXPECT_EQ(g.Target(g.Items(jagged)[1]).length, 2u);

    const auto mixed = g.Items(g.Target(Member(g, rich, "Mixed")));
    ASSERT_EQ(mixed.size(), 5u);
    // A boxed number sits directly in the item, so it is read without going through Target, unlike
    // the string and the Point.
    EXPECT_TRUE(mixed[0].IsPrimitive(PrimitiveType::Int32));
    EXPECT_EQ(mixed[0].AsInt32(), 42);
    EXPECT_EQ(g.String(g.Target(mixed[1])), "text");
    EXPECT_TRUE(mixed[2].IsNull());
    EXPECT_EQ(mixed[3].AsSingle(), 3.5f);
    EXPECT_EQ(g.ClassName(g.Target(mixed[4])), "Point");

    const Object& where = g.Target(Member(g, rich, "Where"));
    EXPECT_LT(where.id, 0); // a value type written inline
    EXPECT_EQ(Member(g, where, "X").AsInt32(), 7);
    EXPECT_EQ(Member(g, where, "Y").AsDouble(), 8.5);

    const Object& chars = g.Target(Member(g, rich, "Chars"));
    EXPECT_EQ(chars.length, 3u);
    // The length counts characters but the data is UTF-8: three characters take 1 + 2 + 3 = 6
    // bytes.
    EXPECT_EQ(g.PrimitiveData(chars), "a\u00df\u20ac");
    // Bytes are used because std::vector<bool> packs its elements and offers no plain array to
    // copy into.
    std::vector<std::uint8_t> flags;
    ASSERT_TRUE(
        g.CopyPrimitives(g.Target(Member(g, rich, "Flags")), PrimitiveType::Boolean, flags));
    EXPECT_EQ(flags, (std::vector<std::uint8_t>{1, 0}));
}

TEST(NrbfReader, ReferencesResolveForwardAndBackward) {
    // A string written inline, then referred to backwards; an array referred to forwards.
    Writer w;
    w.Header(1);
    // The declared types tell the reader how to read what follows, so the values have to be
    // written in this same order.
    const MemberSpec members[] = {{"a", {BinaryType::String}},
                                  {"b", {BinaryType::String}},
                                  {"c", {BinaryType::PrimitiveArray, PrimitiveType::Int32}}};
    w.SystemClassWithMembersAndTypes(1, "Holder", members);
    w.Byte(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
    w.Int32(2);
    w.String("shared");
    w.MemberReference(2);
    // Nothing has id 3 yet. The reader has to remember the reference and settle it when the array
    // turns up after the class.
    w.MemberReference(3);
    const std::int32_t values[] = {7, 8};
    w.ArraySinglePrimitive(3, values);
    w.MessageEnd();
    const Graph g = MustRead(w.Take());
    const Object& root = *g.Root();
    EXPECT_EQ(g.String(g.Target(Member(g, root, "a"))), "shared");
    EXPECT_EQ(Member(g, root, "a").ObjectIndex(), Member(g, root, "b").ObjectIndex());
    std::vector<std::int32_t> c;
    EXPECT_TRUE(g.CopyPrimitives(g.Target(Member(g, root, "c")), PrimitiveType::Int32, c));
    EXPECT_EQ(c, (std::vector<std::int32_t>{7, 8}));
}

TEST(NrbfReader, RootIdZeroIsANullRoot) {
    Writer w;
    w.Header(0);
    w.MessageEnd();
    Graph g;
    // Id 0 means there is no root, and the read succeeds, so callers have to check Root for null.
    // A nonzero id that names no object is an error instead, as a case further down shows.
    ASSERT_TRUE(Read(w.Take(), g));
    EXPECT_EQ(g.Root(), nullptr);
}

TEST(NrbfReader, DeepNestingNeedsNoRecursion) {
    // 200000 object arrays, each holding the next inline.
    constexpr int depth = 200000;
    // A reader that called itself for each level would need 200000 nested calls and could run out
    // of stack.
    Writer w;
    w.Header(1);
    for (int id = 1; id <= depth; ++id) {
        w.Byte(static_cast<std::uint8_t>(RecordType::ArraySingleObject));
        w.Int32(id);
        w.Int32(1);
    }
    // This one null fills the innermost array, and with that every array around it is complete
    // too.
    w.Nulls(1);
    w.MessageEnd();
    const Graph g = MustRead(w.Take());
    EXPECT_EQ(g.Objects().size(), static_cast<std::size_t>(depth));
    EXPECT_TRUE(g.Items(g.Objects().back())[0].IsNull());
}

TEST(NrbfReader, ALongNullRunCostsOneItem) {
    Writer w;
    w.Header(1);
    w.Byte(static_cast<std::uint8_t>(RecordType::ArraySingleObject));
    w.Int32(1);
    // Declares 16777216 elements, which one run then fills. The graph must keep that run as a
    // single item, or a few bytes of input would claim a great deal of memory.
    w.Int32(1 << 24);
    w.Nulls(1 << 24);
    w.MessageEnd();
    const Graph g = MustRead(w.Take());
    ASSERT_EQ(g.Items(*g.Root()).size(), 1u);
    EXPECT_EQ(g.Items(*g.Root())[0].NullCount(), 1u << 24);
}

// Each case: a stream made by build (after a header with root 1), and a fragment of the error.
struct BadStream {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*build)(Writer&);
    const char* error;
};

// Writes a class with id 1, which is the root, and a single member x of the given type. The value
// of x is left out, so the caller's next record is read as that value.
void Holder(Writer& w, BinaryType type, PrimitiveType p = PrimitiveType::None) {
    const MemberSpec members[] = {{"x", {type, p}}};
    w.SystemClassWithMembersAndTypes(1, "Holder", members);
}

const BadStream kBadStreams[] = {
    {"no MessageEnd",
     [](Writer& w) {
         Holder(w, BinaryType::Primitive, PrimitiveType::Int32);
         w.Int32(5);
     },
     "truncated"},
    {"bytes after MessageEnd",
     [](Writer& w) {
         Holder(w, BinaryType::Primitive, PrimitiveType::Int32);
         w.Int32(5);
         w.MessageEnd();
         w.Byte(0);
     },
     "after MessageEnd"},
    {"duplicate id",
     [](Writer& w) {
         Holder(w, BinaryType::Object);
         w.Byte(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
         // Id 1 already belongs to the Holder object that is still being read.
         w.Int32(1);
         w.String("x");
         w.MessageEnd();
     },
     "duplicate object id 1"},
    {"object id zero",
     [](Writer& w) {
         w.Byte(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
         w.Int32(0);
         w.String("x");
         w.MessageEnd();
     },
     "object id 0"},
    {"reference to an unknown id",
     [](Writer& w) {
         Holder(w, BinaryType::Object);
         // A reference may point forwards, so this one can be judged only once the whole stream
         // has been read.
         w.MemberReference(9);
         w.MessageEnd();
     },
     "unknown id 9"},
    {"reference to id zero",
     [](Writer& w) {
         Holder(w, BinaryType::Object);
         w.MemberReference(0);
         w.MessageEnd();
     },
     "reference to id 0"},
    {"ClassWithId without metadata",
     [](Writer& w) {
         w.ClassWithId(1, 7);
         w.MessageEnd();
     },
     "metadata id 7"},
    {"ClassWithId whose metadata is a string",
     [](Writer& w) {
         w.Byte(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
         // Object 2 exists, so looking up the metadata id succeeds; the reader also has to check
         // what kind of object it found.
         w.Int32(2);
         w.String("x");
         w.ClassWithId(1, 2);
         w.MessageEnd();
     },
     "not a class"},
    {"string where an Int32 array is declared",
     [](Writer& w) {
         Holder(w, BinaryType::PrimitiveArray, PrimitiveType::Int32);
         w.Byte(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
         w.Int32(2);
         w.String("x");
         w.MessageEnd();
     },
     "is a string where a primitive array is declared"},
    {"Single array where an Int32 array is declared",
     [](Writer& w) {
         Holder(w, BinaryType::PrimitiveArray, PrimitiveType::Int32);
         // When the reference is read, its target is still unknown. The declared element type must
         // be kept and compared once the Single array has arrived.
         w.MemberReference(2);
         w.Byte(static_cast<std::uint8_t>(RecordType::ArraySinglePrimitive));
         w.Int32(2);
         w.Int32(1);
         w.Byte(static_cast<std::uint8_t>(PrimitiveType::Single));
         w.Single(1.0f);
         w.MessageEnd();
     },
     "where a primitive array is declared"},
    {"class where a string is declared",
     [](Writer& w) {
         Holder(w, BinaryType::String);
         // Refers to the Holder itself, which exists but is a class object, so finding the id is
         // not enough.
         w.MemberReference(1);
         w.MessageEnd();
     },
     "is a class object where a string is declared"},
    {"typed primitive where a string is declared",
     [](Writer& w) {
         Holder(w, BinaryType::String);
         w.Byte(static_cast<std::uint8_t>(RecordType::MemberPrimitiveTyped));
         w.Byte(static_cast<std::uint8_t>(PrimitiveType::Int32));
         w.Int32(1);
         w.MessageEnd();
     },
     "typed primitive"},
    {"null run in a class",
     [](Writer& w) {
         Holder(w, BinaryType::Object);
         // A class needs one value for each member, so a run of nulls has no meaning there,
         // whatever its length.
         w.Nulls(3);
         w.MessageEnd();
     },
     "outside an array"},
    {"null run past the end of an array",
     [](Writer& w) {
         w.Byte(static_cast<std::uint8_t>(RecordType::ArraySingleObject));
         w.Int32(1);
         w.Int32(4);
         // The run claims 5 elements of an array with 4, and must be refused before it is counted
         // against the array.
         w.Nulls(5);
         w.MessageEnd();
     },
     "a run of 5 nulls where 4 elements are left"},
    {"run of zero nulls",
     [](Writer& w) {
         w.Byte(static_cast<std::uint8_t>(RecordType::ArraySingleObject));
         w.Int32(1);
         w.Int32(4);
         w.Byte(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256));
         // A run of zero would fill no element, so it is refused instead of being skipped.
         w.Byte(0);
         w.MessageEnd();
     },
     "0 nulls"},
    {"reference outside an object",
     [](Writer& w) {
         w.MemberReference(1);
         w.MessageEnd();
     },
     "MemberReference outside an object"},
    {"unknown record type", [](Writer& w) { w.Byte(0x33); }, "unknown record type 51"},
    {"method call", [](Writer& w) { w.Byte(21); }, "MethodCall outside an object"},
    {"unknown binary type",
     [](Writer& w) {
         // Written byte by byte, because the record needs a type number that the reader does not
         // know: id, class name, member count, member name, then the bad type.
         w.Byte(static_cast<std::uint8_t>(RecordType::SystemClassWithMembersAndTypes));
         w.Int32(1);
         w.String("C");
         w.Int32(1);
         w.String("x");
         w.Byte(9);
         w.MessageEnd();
     },
     "unknown binary type 9"},
    {"String as a member's primitive type",
     [](Writer& w) {
         Holder(w, BinaryType::Primitive, PrimitiveType::String);
         w.MessageEnd();
     },
     "cannot type a member"},
    {"negative member count",
     [](Writer& w) {
         w.Byte(static_cast<std::uint8_t>(RecordType::SystemClassWithMembers));
         w.Int32(1);
         w.String("C");
         w.Int32(-1);
         w.MessageEnd();
     },
     "member count is negative"},
    {"more members than bytes",
     [](Writer& w) {
         w.Byte(static_cast<std::uint8_t>(RecordType::SystemClassWithMembers));
         w.Int32(1);
         w.String("C");
         // Claims 4000 members with almost nothing behind the claim, so the count must not be
         // believed before the bytes are there.
         w.Int32(4000);
         w.MessageEnd();
     },
     "truncated"},
    {"huge primitive array in a short stream",
     [](Writer& w) {
         w.Byte(static_cast<std::uint8_t>(RecordType::ArraySinglePrimitive));
         w.Int32(1);
         // 16777216 elements of 8 bytes would be 128 MiB, while only the end record follows. The
         // reader has to compare the claim with what is left in the stream.
         w.Int32(1 << 24);
         w.Byte(static_cast<std::uint8_t>(PrimitiveType::Int64));
         w.MessageEnd();
     },
     "truncated"},
    {"rank 2 single array",
     [](Writer& w) {
         w.Byte(static_cast<std::uint8_t>(RecordType::BinaryArray));
         w.Int32(1);
         w.Byte(0);
         w.Int32(2);
     },
     "rank 2"},
    {"string length past 31 bits",
     [](Writer& w) {
         w.Byte(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
         w.Int32(1);
         // Each length byte carries 7 bits and a flag saying that more follow. Five bytes of 0xFF
         // would make 35 bits and still ask for another byte.
         for (int i = 0; i < 5; ++i)
             w.Byte(0xFF);
     },
     "31 bits"},
    {"root names no object",
     [](Writer& w) {
         w.Byte(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
         // The header names object 1 as the root, but the only object has id 2.
         w.Int32(2);
         w.String("x");
         w.MessageEnd();
     },
     "root id 1 names no object"},
    {"class of a missing library",
     [](Writer& w) {
         const MemberSpec none[] = {{"x", {BinaryType::Primitive, PrimitiveType::Int32}}};
         // The class says it belongs to library 5, and no record has introduced that library.
         w.ClassWithMembersAndTypes(1, "C", none, 5);
         w.Int32(1);
         w.MessageEnd();
     },
     "library id 5 has no BinaryLibrary"},
    {"duplicate library",
     [](Writer& w) {
         w.BinaryLibrary(2, "a");
         w.BinaryLibrary(2, "b");
         w.MessageEnd();
     },
     "duplicate library id 2"},
    {"malformed Char",
     [](Writer& w) {
         Holder(w, BinaryType::Primitive, PrimitiveType::Char);
         // The byte 0xFF cannot occur anywhere in UTF-8.
         w.Byte(0xFF);
         w.MessageEnd();
     },
     "malformed UTF-8"},
};

TEST(NrbfReader, RejectsBadStreamsWithAClearError) {
    for (const BadStream& c : kBadStreams) {
        // Names the case in failures raised inside ReadError too, where the table entry is not in
        // sight.
        SCOPED_TRACE(c.name);
        Writer w;
        // Every case gets a header with root id 1, which is why most of them give their main
        // object that id.
        w.Header(1);
        c.build(w);
        EXPECT_NE(ReadError(w.Take()).find(c.error), std::string::npos) << c.name;
    }
}

TEST(NrbfReader, RejectsAWrongStartAndVersion) {
    EXPECT_NE(ReadError("").find("truncated"), std::string::npos);
    // A single byte that is a record type, but not the header every stream has to start with.
    EXPECT_NE(ReadError(std::string("\x0b", 1)).find("SerializedStreamHeader"), std::string::npos);
    Writer w;
    w.Header(1);
    std::string bytes = w.Take();
    // The major version follows the record type byte and two 4-byte ids, so its low byte is at 1 +
    // 4 + 4 = 9.
    bytes[9] = 2; // major version
    EXPECT_NE(ReadError(bytes + "\x0b").find("format version 2.0"), std::string::npos);
}

TEST(NrbfReader, EnforcesItsLimits) {
    const std::string list = ReadFixture("list3.nrbf");
    ReadOptions o;
    o.maxRecords = 10;
    EXPECT_NE(ReadError(list, o).find("more than 10 records"), std::string::npos);
    // Back to the defaults before each new limit, so that only one of them can cause the error.
    o = {};
    // The library name has 62 bytes and fits; the full class name of the generic list has 104 and
    // does not.
    o.maxStringBytes = 64;
    EXPECT_NE(ReadError(list, o).find("over the limit of 64"), std::string::npos);
    o = {};
    // One less than the 12 members of Map.
    o.maxMembers = 11;
    EXPECT_NE(ReadError(list, o).find("member count 12"), std::string::npos);
    o = {};
    // One less than the 4 slots of the list's backing array.
    o.maxArrayLength = 3;
    EXPECT_NE(ReadError(list, o).find("array length 4"), std::string::npos);
}

TEST(NrbfReader, EveryTruncationFails) {
    const std::string list = ReadFixture("list3.nrbf");
    Graph g;
    // Stops one byte short of the full length, since the complete stream is valid. The same Graph
    // is passed every time, so Read also has to cope with one that was used before.
    for (std::size_t n = 0; n < list.size(); ++n)
        EXPECT_FALSE(Read(std::string_view(list).substr(0, n), g)) << n;
}

TEST(NrbfReader, EveryBitFlipGivesAnErrorOrAGraph) {
    const std::string list = ReadFixture("list3.nrbf");
    Graph g;
    std::string error;
    int valid = 0, invalid = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            // Starts from the good bytes each time, so exactly one bit differs from the fixture.
            std::string bytes = list;
            bytes[i] = static_cast<char>(bytes[i] ^ (1 << bit));
            if (Read(bytes, g, &error)) {
                ++valid;
                // An accepted stream must give a graph that can be used throughout, so every
                // member, item and target is visited and not just the return value checked.
                Walk(g);
            } else {
                ++invalid;
                EXPECT_FALSE(error.empty());
            }
        }
    }
    // Flips in member values leave a valid graph; flips in structure do not.
    EXPECT_GT(valid, 0);
    // Together with the check above, this shows that the flips reached both outcomes and that
    // neither branch of the loop went unused.
    EXPECT_GT(invalid, 0);
}
