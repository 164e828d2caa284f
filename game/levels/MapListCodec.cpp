#include "game/levels/MapListCodec.h"

#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Writer.h"

#include <array>
#include <bit>

namespace MapListCodec {
namespace {

using namespace platform::nrbf;

constexpr std::string_view ListClassPrefix = "System.Collections.Generic.List`1";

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

std::string ListClassName() {
    std::string name(ListClassPrefix);
    name += "[[Map, ";
    name += LibraryName;
    name += "]]";
    return name;
}

void WriteMapValues(Writer& w, const Map& m, std::int32_t fruitsId) {
    w.Int32(m.Level);
    w.Int32(m.TargetScore);
    w.Single(m.LimitTime);
    w.MemberReference(fruitsId);
    w.Int32(m.Freeze);
    w.Int32(m.Power1);
    w.Int32(m.Power2);
    w.Int32(m.Power3);
    w.Int32(m.Stars);
    w.Boolean(m.Locked);
    w.Boolean(m.Win);
    w.Int32(m.HightScore);
}

} // namespace

std::string EncodeList(std::span<const Map* const> items, std::int32_t size, std::int32_t version) {
    // Ids as BinaryFormatter hands them out: the list, its library, the array, then each record
    // as the array schedules it, then each record's Fruits as the record is written.
    constexpr std::int32_t listId = 1, libraryId = 2, arrayId = 3, firstMapId = 4;
    std::int32_t records = 0;
    for (const Map* m : items)
        records += m != nullptr;
    const std::int32_t firstFruitsId = firstMapId + records;

    static const std::string listClass = ListClassName();
    static constexpr MemberSpec listMembers[] = {
        {"_items", {BinaryType::Class, PrimitiveType::None, "Map[]", libraryId}},
        {"_size", {BinaryType::Primitive, PrimitiveType::Int32}},
        {"_version", {BinaryType::Primitive, PrimitiveType::Int32}},
    };
    static constexpr TypeSpec i32{BinaryType::Primitive, PrimitiveType::Int32};
    static constexpr MemberSpec mapMembers[] = {
        {"Level", i32},
        {"TargetScore", i32},
        {"LimitTime", {BinaryType::Primitive, PrimitiveType::Single}},
        {"Fruits", {BinaryType::PrimitiveArray, PrimitiveType::Int32}},
        {"Freeze", i32},
        {"Power1", i32},
        {"Power2", i32},
        {"Power3", i32},
        {"Stars", i32},
        {"Locked", {BinaryType::Primitive, PrimitiveType::Boolean}},
        {"Win", {BinaryType::Primitive, PrimitiveType::Boolean}},
        {"HightScore", i32},
    };

    Writer w(512 + static_cast<std::size_t>(records) * 96);
    w.Header(listId);
    w.BinaryLibrary(libraryId, LibraryName);
    w.SystemClassWithMembersAndTypes(listId, listClass, listMembers);
    w.MemberReference(arrayId);
    w.Int32(size);
    w.Int32(version);

    w.BinaryArray(arrayId, static_cast<std::int32_t>(items.size()),
                  {BinaryType::Class, PrimitiveType::None, "Map", libraryId});
    std::uint32_t nulls = 0;
    std::int32_t nextMapId = firstMapId;
    for (const Map* m : items) {
        if (!m) {
            ++nulls;
            continue;
        }
        w.Nulls(nulls);
        nulls = 0;
        w.MemberReference(nextMapId++);
    }
    w.Nulls(nulls);

    std::int32_t mapId = firstMapId;
    std::int32_t fruitsId = firstFruitsId;
    for (const Map* m : items) {
        if (!m) continue;
        if (mapId == firstMapId)
            w.ClassWithMembersAndTypes(mapId, "Map", mapMembers, libraryId);
        else
            w.ClassWithId(mapId, firstMapId);
        WriteMapValues(w, *m, fruitsId++);
        ++mapId;
    }
    fruitsId = firstFruitsId;
    for (const Map* m : items)
        if (m) w.ArraySinglePrimitive(fruitsId++, m->Fruits);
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
    std::array<int, 12> at{};
};

} // namespace

Decoded Decode(std::string_view bytes) {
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
    const auto listValues = g.Members(*root);
    const Value& sizeValue = listValues[sizeAt];
    const Value& itemsValue = listValues[itemsAt];
    if (!sizeValue.IsPrimitive(PrimitiveType::Int32) || sizeValue.AsInt32() < 0)
        return Invalid("the list's _size is not a count");
    if (!itemsValue.IsObject() || g.Target(itemsValue).kind != ObjectKind::ObjectArray)
        return Invalid("the list's _items is not an array of objects");
    const Object& array = g.Target(itemsValue);
    const auto size = static_cast<std::uint32_t>(sizeValue.AsInt32());
    if (size > array.length) return Invalid("the list's _size passes the end of _items");

    Decoded d;
    d.status = DecodeStatus::Ok;
    // Every record is an object of the graph, so this reserve is bounded by the input.
    d.maps.reserve(std::min<std::size_t>(size, g.Objects().size()));
    MapLayout layout;
    std::uint32_t index = 0;
    for (const Value& item : g.Items(array)) {
        if (index == size) break;
        if (item.IsNull()) return Invalid("record " + std::to_string(index + 1) + " is null");
        const Object& record = g.Target(item);
        if (record.kind != ObjectKind::Class || g.ClassName(record) != "Map")
            return Invalid("record " + std::to_string(index + 1) + " is not a Map");
        const ClassInfo& cls = g.Class(record);
        if (layout.cls != &cls) {
            layout.cls = &cls;
            for (std::size_t k = 0; k < MemberNames.size(); ++k) {
                layout.at[k] = g.FindMember(cls, MemberNames[k]);
                if (layout.at[k] < 0)
                    return Invalid("Map has no member " + std::string(MemberNames[k]));
            }
        }
        const auto v = g.Members(record);
        auto bad = [&](Member k) {
            return Invalid("record " + std::to_string(index + 1) + ": " +
                           std::string(MemberNames[k]) + " has the wrong type");
        };
        auto i32 = [&](Member k, std::int32_t& out) {
            const Value& x = v[layout.at[k]];
            if (!x.IsPrimitive(PrimitiveType::Int32)) return false;
            out = x.AsInt32();
            return true;
        };
        auto boolean = [&](Member k, bool& out) {
            const Value& x = v[layout.at[k]];
            if (!x.IsPrimitive(PrimitiveType::Boolean)) return false;
            out = x.AsBoolean();
            return true;
        };
        Map& m = d.maps.emplace_back();
        if (!i32(kLevel, m.Level)) return bad(kLevel);
        if (!i32(kTargetScore, m.TargetScore)) return bad(kTargetScore);
        if (!i32(kFreeze, m.Freeze)) return bad(kFreeze);
        if (!i32(kPower1, m.Power1)) return bad(kPower1);
        if (!i32(kPower2, m.Power2)) return bad(kPower2);
        if (!i32(kPower3, m.Power3)) return bad(kPower3);
        if (!i32(kStars, m.Stars)) return bad(kStars);
        if (!i32(kHightScore, m.HightScore)) return bad(kHightScore);
        if (!boolean(kLocked, m.Locked)) return bad(kLocked);
        if (!boolean(kWin, m.Win)) return bad(kWin);
        const Value& time = v[layout.at[kLimitTime]];
        if (!time.IsPrimitive(PrimitiveType::Single)) return bad(kLimitTime);
        m.LimitTime = time.AsSingle();
        const Value& fruits = v[layout.at[kFruits]];
        if (fruits.IsNull()) {
            m.Fruits.clear();
        } else if (!fruits.IsObject() ||
                   !g.CopyPrimitives(g.Target(fruits), PrimitiveType::Int32, m.Fruits)) {
            return bad(kFruits);
        }
        ++index;
    }
    if (index != size) return Invalid("the list's _size passes the end of _items");
    return d;
}

} // namespace MapListCodec
