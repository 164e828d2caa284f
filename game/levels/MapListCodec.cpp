#include "game/levels/MapListCodec.h"

#include "game/levels/MapListLayout.h"
#include "game/levels/MapListShortcut.h"
#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Writer.h"

#include <array>
#include <bit>
#include <cstring>

namespace MapListCodec {
namespace {

using namespace platform::nrbf;
using namespace Layout;

constexpr std::array<std::string_view, 12> MemberNames = {
    "Level",  "TargetScore", "LimitTime", "Fruits", "Freeze", "Power1",
    "Power2", "Power3",      "Stars",     "Locked", "Win",    "HightScore"};
enum Member {
    kLevel,
    kTargetScore,
    kLimitTime,
    kFruits,
    kFreeze,
    kPower1,
    kPower2,
    kPower3,
    kStars,
    kLocked,
    kWin,
    kHightScore
};

constexpr std::size_t kClassWithIdBytes = 1 + 4 + 4;
constexpr std::size_t kReferenceBytes = 1 + 4;
constexpr std::size_t kArrayHeaderBytes = 1 + 4 + 4 + 1;

void WriteMapValues(Writer::Cursor& c, const Map& m, std::int32_t fruitsId) {
    c.Int32(m.Level);
    c.Int32(m.TargetScore);
    c.Single(m.LimitTime);
    c.MemberReference(fruitsId);
    c.Int32(m.Freeze);
    c.Int32(m.Power1);
    c.Int32(m.Power2);
    c.Int32(m.Power3);
    c.Int32(m.Stars);
    c.Boolean(m.Locked);
    c.Boolean(m.Win);
    c.Int32(m.HightScore);
}

} // namespace

std::string EncodeList(std::span<const Map* const> items, std::int32_t size, std::int32_t version) {
    constexpr std::int32_t listId = ListId, libraryId = LibraryId, arrayId = ArrayId,
                           firstMapId = FirstMapId;
    std::int32_t records = 0;
    for (const Map* m : items)
        records += m != nullptr;
    const std::int32_t firstFruitsId = firstMapId + records;

    static const std::string listClass = ListClassName();
    Writer w(512 + static_cast<std::size_t>(records) * 96);
    w.Header(listId);
    w.BinaryLibrary(libraryId, LibraryName);
    w.SystemClassWithMembersAndTypes(listId, listClass, ListMembers);
    w.MemberReference(arrayId);
    w.Int32(size);
    w.Int32(version);

    w.BinaryArray(arrayId, static_cast<std::int32_t>(items.size()), MapElement);
    std::int32_t nextMapId = firstMapId;
    for (std::size_t i = 0; i < items.size();) {
        std::size_t run = i; // a run of records, written in one go
        while (run < items.size() && items[run])
            ++run;
        Writer::Cursor c = w.Room((run - i) * kReferenceBytes);
        for (; i < run; ++i)
            c.MemberReference(nextMapId++);
        std::uint32_t nulls = 0;
        for (; i < items.size() && !items[i]; ++i)
            ++nulls;
        w.Nulls(nulls);
    }

    std::int32_t mapId = firstMapId;
    std::int32_t fruitsId = firstFruitsId;
    for (const Map* m : items) {
        if (!m) continue;
        if (mapId == firstMapId) {
            w.ClassWithMembersAndTypes(mapId, "Map", MapMembers, libraryId);
            Writer::Cursor c = w.Room(RecordValueBytes);
            WriteMapValues(c, *m, fruitsId++);
        } else {
            Writer::Cursor c = w.Room(kClassWithIdBytes + RecordValueBytes);
            c.ClassWithId(mapId, firstMapId);
            WriteMapValues(c, *m, fruitsId++);
        }
        ++mapId;
    }
    fruitsId = firstFruitsId;
    for (const Map* m : items) {
        if (!m) continue;
        const auto n = static_cast<std::int32_t>(m->Fruits.size());
        Writer::Cursor c = w.Room(kArrayHeaderBytes + 4 * m->Fruits.size());
        c.ArraySinglePrimitiveHeader(fruitsId++, n, PrimitiveType::Int32);
        for (std::int32_t f : m->Fruits)
            c.Int32(f);
    }
    w.MessageEnd();
    return w.Take();
}

std::string Encode(const std::vector<Map>& maps) {
    // List<T>.Add grows an empty list to 4, then doubles.
    const std::size_t n = maps.size();
    const std::size_t capacity = n == 0 ? 0 : std::max<std::size_t>(4, std::bit_ceil(n));
    std::vector<const Map*> items(capacity, nullptr);
    for (std::size_t i = 0; i < n; ++i)
        items[i] = &maps[i];
    return EncodeList(items, static_cast<std::int32_t>(n), static_cast<std::int32_t>(n));
}

namespace {

Decoded Invalid(std::string why) {
    Decoded d;
    d.status = DecodeStatus::Invalid;
    d.error = std::move(why);
    return d;
}

// Where each member of Map sits in one class's records, found by name once per class.
struct MapLayout {
    const ClassInfo* cls = nullptr;
    std::array<std::uint32_t, 12> index{};
    std::array<MemberPlace, 12> place{};
    bool packed = false; // Fruits in a slot, every other member bare with the type Map gives it
};

PrimitiveType TypeOf(Member k) {
    switch (k) {
    case kLimitTime:
        return PrimitiveType::Single;
    case kLocked:
    case kWin:
        return PrimitiveType::Boolean;
    case kFruits:
        return PrimitiveType::None;
    default:
        return PrimitiveType::Int32;
    }
}

bool IsInt32Array(const Object& o) {
    return o.kind == ObjectKind::PrimitiveArray && o.primitive == PrimitiveType::Int32;
}

template <typename T> T BareAt(const char* bare, std::uint32_t offset) {
    T v;
    std::memcpy(&v, bare + offset, sizeof v);
    return v;
}

// The common case: records of one class with member types, each member but Fruits kept bare,
// read straight from their bytes. Decodes items from the first on while they are such records
// of layout's class; returns how many. The general loop takes the record it stops at. Kept out
// of line: inlined into that loop, its locals spill to the stack and it runs at half the speed.
[[gnu::noinline]] std::size_t DecodePacked(const Graph& g, const Value* items, std::size_t count,
                                           const MapLayout& layout, std::vector<Map>& out) {
    // Everything the loop needs in locals: the stores into the records could alias the graph.
    const Object* const objects = g.Objects().data();
    const ClassInfo* const cls = layout.cls;
    const std::uint32_t fruitsSlot = layout.place[kFruits].offset;
    std::array<std::uint32_t, 12> at{};
    for (std::size_t k = 0; k < at.size(); ++k)
        at[k] = layout.place[k].offset;
    std::size_t i = 0;
    for (; i < count; ++i) {
        const Value& item = items[i];
        if (!item.IsObject()) break;
        const Object& record = objects[item.ObjectIndex()];
        if (record.kind != ObjectKind::Class || &g.Class(record) != cls) break;
        const Value& fruits = g.Slots(record)[fruitsSlot];
        const Object* fruitsArray = nullptr;
        if (!fruits.IsNull()) {
            if (!fruits.IsObject()) break;
            fruitsArray = &objects[fruits.ObjectIndex()];
            if (!IsInt32Array(*fruitsArray)) break;
        }
        const char* bare = g.BareData(record).data();
        Map& m = out.emplace_back();
        m.Level = BareAt<std::int32_t>(bare, at[kLevel]);
        m.TargetScore = BareAt<std::int32_t>(bare, at[kTargetScore]);
        m.LimitTime = BareAt<float>(bare, at[kLimitTime]);
        m.Freeze = BareAt<std::int32_t>(bare, at[kFreeze]);
        m.Power1 = BareAt<std::int32_t>(bare, at[kPower1]);
        m.Power2 = BareAt<std::int32_t>(bare, at[kPower2]);
        m.Power3 = BareAt<std::int32_t>(bare, at[kPower3]);
        m.Stars = BareAt<std::int32_t>(bare, at[kStars]);
        m.Locked = BareAt<std::uint8_t>(bare, at[kLocked]) != 0;
        m.Win = BareAt<std::uint8_t>(bare, at[kWin]) != 0;
        m.HightScore = BareAt<std::int32_t>(bare, at[kHightScore]);
        if (fruitsArray)
            g.CopyPrimitives(*fruitsArray, PrimitiveType::Int32, m.Fruits);
        else
            m.Fruits.clear();
    }
    return i;
}

} // namespace

Decoded Decode(std::string_view bytes) {
    if (std::optional<std::vector<Map>> maps = DecodeWriterLayout(bytes)) {
        Decoded d;
        d.status = DecodeStatus::Ok;
        d.maps = std::move(*maps);
        return d;
    }
    return DecodeGraph(bytes);
}

Decoded DecodeGraph(std::string_view bytes) {
    Graph g;
    std::string error;
    if (!Read(bytes, g, &error)) return Invalid(std::move(error));
    const Object* root = g.Root();
    if (!root) {
        Decoded d;
        d.status = DecodeStatus::NullRoot;
        return d;
    }
    if (root->kind != ObjectKind::Class || !g.ClassName(*root).starts_with(ListClassPrefix))
        return Invalid("the root object is not a list");
    const ClassInfo& listClass = g.Class(*root);
    const int itemsAt = g.FindMember(listClass, "_items");
    const int sizeAt = g.FindMember(listClass, "_size");
    if (itemsAt < 0 || sizeAt < 0) return Invalid("the list has no _items or no _size");
    const Value sizeValue = g.Member(*root, static_cast<std::uint32_t>(sizeAt));
    const Value itemsValue = g.Member(*root, static_cast<std::uint32_t>(itemsAt));
    if (!sizeValue.IsPrimitive(PrimitiveType::Int32) || sizeValue.AsInt32() < 0)
        return Invalid("the list's _size is not a count");
    if (!itemsValue.IsObject() || g.Target(itemsValue).kind != ObjectKind::ObjectArray)
        return Invalid("the list's _items is not an array of objects");
    const Object& array = g.Target(itemsValue);
    const auto size = static_cast<std::uint32_t>(sizeValue.AsInt32());
    if (size > array.length) return Invalid("the list's _size passes the end of _items");

    Decoded d;
    d.status = DecodeStatus::Ok;
    // Every record is an object of the graph, so this is bounded by the input. Each record is
    // built where it is filled in: one pass over the list's memory, not two.
    d.maps.reserve(std::min<std::size_t>(size, g.Objects().size()));
    MapLayout layout;
    // Until the first null, item i is record i (a null is an error).
    const std::span<const Value> items = g.Items(array);
    std::uint32_t index = 0;
    while (index < size && index < items.size()) {
        const Value& item = items[index];
        if (item.IsNull()) return Invalid("record " + std::to_string(index + 1) + " is null");
        // An array of plain objects may hold bare values as well.
        if (!item.IsObject() || g.Target(item).kind != ObjectKind::Class)
            return Invalid("record " + std::to_string(index + 1) + " is not a Map");
        const Object& record = g.Target(item);
        const ClassInfo& cls = g.Class(record);
        if (layout.cls != &cls) {
            if (g.Text(cls.name) != "Map")
                return Invalid("record " + std::to_string(index + 1) + " is not a Map");
            layout.cls = &cls;
            layout.packed = true;
            for (std::size_t k = 0; k < MemberNames.size(); ++k) {
                const int at = g.FindMember(cls, MemberNames[k]);
                if (at < 0) return Invalid("Map has no member " + std::string(MemberNames[k]));
                layout.index[k] = static_cast<std::uint32_t>(at);
                layout.place[k] = g.Place(cls, layout.index[k]);
                // Fruits must be a slot (a reference or a null); the rest bare, of their type.
                const PrimitiveType want = TypeOf(static_cast<Member>(k));
                if (k == kFruits ? layout.place[k].bare
                                 : !(layout.place[k].bare && layout.place[k].primitive == want))
                    layout.packed = false;
            }
        }
        auto bad = [&](Member k) {
            return Invalid("record " + std::to_string(index + 1) + ": " +
                           std::string(MemberNames[k]) + " has the wrong type");
        };
        if (layout.packed) {
            const std::size_t done =
                DecodePacked(g, items.data() + index, size - index, layout, d.maps);
            // This record and its class were checked above: only its Fruits can stop the loop.
            if (done == 0) return bad(kFruits);
            index += static_cast<std::uint32_t>(done);
            continue;
        }
        // A bare Fruits is no array.
        const Value* fruits =
            layout.place[kFruits].bare ? nullptr : &g.Slots(record)[layout.place[kFruits].offset];
        const bool fruitsOk =
            fruits && (fruits->IsNull() || (fruits->IsObject() && IsInt32Array(g.Target(*fruits))));
        Map& m = d.maps.emplace_back();
        const auto member = [&](Member k) { return g.Member(record, layout.index[k]); };
        std::int32_t* ints[] = {&m.Level,  &m.TargetScore, nullptr,   nullptr,
                                &m.Freeze, &m.Power1,      &m.Power2, &m.Power3,
                                &m.Stars,  nullptr,        nullptr,   &m.HightScore};
        for (std::size_t k = 0; k < MemberNames.size(); ++k) {
            const Member key = static_cast<Member>(k);
            if (key == kFruits) continue;
            const Value v = member(key);
            if (!v.IsPrimitive(TypeOf(key))) return bad(key);
            if (ints[k])
                *ints[k] = v.AsInt32();
            else if (key == kLimitTime)
                m.LimitTime = v.AsSingle();
            else if (key == kLocked)
                m.Locked = v.AsBoolean();
            else
                m.Win = v.AsBoolean();
        }
        if (!fruitsOk) return bad(kFruits);
        if (fruits->IsNull())
            m.Fruits.clear();
        else
            g.CopyPrimitives(g.Target(*fruits), PrimitiveType::Int32, m.Fruits);
        ++index;
    }
    if (index != size) return Invalid("the list's _size passes the end of _items");
    // A list clears what it removes: a record past _size means _size is wrong.
    for (std::size_t k = size; k < items.size(); ++k)
        if (!items[k].IsNull())
            return Invalid("the list holds a record past its _size of " + std::to_string(size));
    return d;
}

} // namespace MapListCodec
