#include "game/levels/MapListShortcut.h"

#include "game/levels/MapListLayout.h"
#include "platform/nrbf/Reader.h"

#include <cstring>
#include <string>

namespace MapListCodec {
namespace {

using namespace platform::nrbf;
using namespace Layout;

// The fixed parts of the layout, as the writer writes them.
struct Templates {
    std::string header;       // SerializedStreamHeader
    std::string listMembers;  // the list's class record after its name
    std::string arrayHead;    // BinaryArray up to its length
    std::string arrayElement; // ... and after it
    std::string firstMap;     // the first record's ClassWithMembersAndTypes up to its values

    Templates() {
        Writer w;
        w.Header(ListId);
        header = w.Take();
        // An empty class name is one byte (its length); what follows it is the metadata.
        w.SystemClassWithMembersAndTypes(ListId, "", ListMembers);
        listMembers = w.Take().substr(1 + 4 + 1);
        w.BinaryArray(ArrayId, 0, MapElement);
        const std::string array = w.Take();
        arrayHead = array.substr(0, 1 + 4 + 1 + 4);
        arrayElement = array.substr(arrayHead.size() + 4);
        w.ClassWithMembersAndTypes(FirstMapId, "Map", MapMembers, LibraryId);
        firstMap = w.Take();
    }
};

// A cursor that fails softly: any shortfall or mismatch makes the whole read give up.
class Input {
public:
    explicit Input(std::string_view bytes)
        : _p(reinterpret_cast<const unsigned char*>(bytes.data())), _end(_p + bytes.size()) {}

    std::size_t Left() const { return static_cast<std::size_t>(_end - _p); }
    const unsigned char* At() const { return _p; }
    void Skip(std::size_t n) { _p += n; }

    bool Expect(std::string_view bytes) {
        if (Left() < bytes.size() || std::memcmp(_p, bytes.data(), bytes.size()) != 0) return false;
        _p += bytes.size();
        return true;
    }
    bool Byte(std::uint8_t& v) {
        if (Left() < 1) return false;
        v = *_p++;
        return true;
    }
    bool Int32(std::int32_t& v) {
        if (Left() < 4) return false;
        std::memcpy(&v, _p, 4);
        _p += 4;
        return true;
    }
    /// A record type and an id, as most records start.
    bool Record(std::uint8_t type, std::int32_t id) {
        if (Left() < 5 || *_p != type) return false;
        std::int32_t v;
        std::memcpy(&v, _p + 1, 4);
        if (v != id) return false;
        _p += 5;
        return true;
    }
    /// A LengthPrefixedString within the general reader's limit; out is its text.
    bool String(std::string_view& out, std::uint32_t maxBytes) {
        std::uint32_t len = 0;
        for (int shift = 0; shift <= 28; shift += 7) {
            std::uint8_t b;
            if (!Byte(b)) return false;
            if (shift == 28 && (b & 0xF8)) return false;
            len |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) {
                if (len > maxBytes || Left() < len) return false;
                out = {reinterpret_cast<const char*>(_p), len};
                _p += len;
                return true;
            }
        }
        return false;
    }

private:
    const unsigned char* _p;
    const unsigned char* _end;
};

template <typename T> T Bare(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

std::optional<std::vector<Map>> DecodeWriterLayout(std::string_view bytes) {
    static const Templates t;
    const ReadOptions limits; // the general reader's: the shortcut takes no stream it refuses
    Input in(bytes);
    std::uint32_t records = 0; // counted as the general reader counts them

    // Header, library (any name), the list's class record (any name the general decoder takes
    // for a list), its _items reference, _size and _version.
    std::string_view text;
    std::uint8_t type;
    std::int32_t size, version;
    if (!in.Expect(t.header)) return std::nullopt;
    if (!in.Record(static_cast<std::uint8_t>(RecordType::BinaryLibrary), LibraryId) ||
        !in.String(text, limits.maxStringBytes))
        return std::nullopt;
    if (!in.Record(static_cast<std::uint8_t>(RecordType::SystemClassWithMembersAndTypes), ListId) ||
        !in.String(text, limits.maxStringBytes) || !text.starts_with(ListClassPrefix) ||
        !in.Expect(t.listMembers) ||
        !in.Record(static_cast<std::uint8_t>(RecordType::MemberReference), ArrayId) ||
        !in.Int32(size) || !in.Int32(version))
        return std::nullopt;
    records += 4;

    // The array: size references to the records in order, then nulls up to its length.
    std::int32_t length;
    if (!in.Expect(t.arrayHead) || !in.Int32(length) || !in.Expect(t.arrayElement) || length < 0 ||
        static_cast<std::uint32_t>(length) > limits.maxArrayLength || size < 0 || size > length)
        return std::nullopt;
    records += 1;
    const auto count = static_cast<std::uint32_t>(size);
    for (std::uint32_t i = 0; i < count; ++i)
        if (!in.Record(static_cast<std::uint8_t>(RecordType::MemberReference),
                       FirstMapId + static_cast<std::int32_t>(i)))
            return std::nullopt;
    records += count;
    for (std::uint32_t left = static_cast<std::uint32_t>(length) - count; left > 0;) {
        std::uint32_t run = 1;
        if (!in.Byte(type)) return std::nullopt;
        if (type == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256)) {
            std::uint8_t n;
            if (!in.Byte(n)) return std::nullopt;
            run = n;
        } else if (type == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple)) {
            std::int32_t n;
            if (!in.Int32(n) || n < 0) return std::nullopt;
            run = static_cast<std::uint32_t>(n);
        } else if (type != static_cast<std::uint8_t>(RecordType::ObjectNull)) {
            return std::nullopt;
        }
        if (run == 0 || run > left) return std::nullopt;
        left -= run;
        ++records;
    }

    // The records, each with its Fruits reference; the Fruits arrays follow in the same order.
    // Each record takes more than 40 bytes, so the room made is bounded by the input.
    if (count > in.Left() / RecordValueBytes) return std::nullopt;
    std::vector<Map> maps(count);
    const std::int32_t firstFruitsId = FirstMapId + size;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto id = FirstMapId + static_cast<std::int32_t>(i);
        if (i == 0) {
            if (!in.Expect(t.firstMap)) return std::nullopt;
        } else {
            std::int32_t metadataId;
            if (!in.Record(static_cast<std::uint8_t>(RecordType::ClassWithId), id) ||
                !in.Int32(metadataId) || metadataId != FirstMapId)
                return std::nullopt;
        }
        if (in.Left() < RecordValueBytes) return std::nullopt;
        const unsigned char* v = in.At();
        if (v[ValueBytesBeforeFruits] != static_cast<std::uint8_t>(RecordType::MemberReference) ||
            Bare<std::int32_t>(v + ValueBytesBeforeFruits + 1) !=
                firstFruitsId + static_cast<std::int32_t>(i))
            return std::nullopt;
        Map& m = maps[i];
        m.Level = Bare<std::int32_t>(v);
        m.TargetScore = Bare<std::int32_t>(v + 4);
        m.LimitTime = Bare<float>(v + 8);
        const unsigned char* after = v + ValueBytesBeforeFruits + 5;
        m.Freeze = Bare<std::int32_t>(after);
        m.Power1 = Bare<std::int32_t>(after + 4);
        m.Power2 = Bare<std::int32_t>(after + 8);
        m.Power3 = Bare<std::int32_t>(after + 12);
        m.Stars = Bare<std::int32_t>(after + 16);
        m.Locked = after[20] != 0;
        m.Win = after[21] != 0;
        m.HightScore = Bare<std::int32_t>(after + 22);
        in.Skip(RecordValueBytes);
    }
    records += 2 * count; // each record and its Fruits reference
    for (std::uint32_t i = 0; i < count; ++i) {
        std::int32_t n;
        if (!in.Record(static_cast<std::uint8_t>(RecordType::ArraySinglePrimitive),
                       firstFruitsId + static_cast<std::int32_t>(i)) ||
            !in.Int32(n) || n < 0 || static_cast<std::uint32_t>(n) > limits.maxArrayLength ||
            !in.Byte(type) || type != static_cast<std::uint8_t>(PrimitiveType::Int32) ||
            in.Left() / 4 < static_cast<std::uint32_t>(n))
            return std::nullopt;
        InlineVector<std::int32_t, 7>& fruits = maps[i].Fruits;
        fruits.resize_for_overwrite(static_cast<std::size_t>(n));
        std::memcpy(fruits.data(), in.At(), 4 * static_cast<std::size_t>(n));
        in.Skip(4 * static_cast<std::size_t>(n));
    }
    records += count + 1; // the arrays and MessageEnd
    if (!in.Byte(type) || type != static_cast<std::uint8_t>(RecordType::MessageEnd) ||
        in.Left() != 0 || records > limits.maxRecords)
        return std::nullopt;
    return maps;
}

} // namespace MapListCodec
