#pragma once
// The records of the level list file as this game writes them: ids, class names and member
// metadata. Shared by the writer and by the reader's shortcut for files in exactly this layout.
#include "game/levels/MapListCodec.h"
#include "platform/nrbf/Writer.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace MapListCodec::Layout {

using platform::nrbf::BinaryType;
using platform::nrbf::MemberSpec;
using platform::nrbf::PrimitiveType;
using platform::nrbf::TypeSpec;

// Ids as BinaryFormatter hands them out: the list, its library, the array, then each record as
// the array schedules it, then each record's Fruits as the record is written.
inline constexpr std::int32_t ListId = 1;
inline constexpr std::int32_t LibraryId = 2;
inline constexpr std::int32_t ArrayId = 3;
inline constexpr std::int32_t FirstMapId = 4;

inline constexpr std::string_view ListClassPrefix = "System.Collections.Generic.List`1";

/// "System.Collections.Generic.List`1[[Map, <LibraryName>]]"
inline std::string ListClassName() {
    std::string name(ListClassPrefix);
    name += "[[Map, ";
    name += LibraryName;
    name += "]]";
    return name;
}

inline constexpr MemberSpec ListMembers[] = {
    {"_items", {BinaryType::Class, PrimitiveType::None, "Map[]", LibraryId}},
    {"_size", {BinaryType::Primitive, PrimitiveType::Int32}},
    {"_version", {BinaryType::Primitive, PrimitiveType::Int32}},
};

inline constexpr TypeSpec MapElement{BinaryType::Class, PrimitiveType::None, "Map", LibraryId};

inline constexpr TypeSpec Int32Member{BinaryType::Primitive, PrimitiveType::Int32};
inline constexpr MemberSpec MapMembers[] = {
    {"Level", Int32Member},
    {"TargetScore", Int32Member},
    {"LimitTime", {BinaryType::Primitive, PrimitiveType::Single}},
    {"Fruits", {BinaryType::PrimitiveArray, PrimitiveType::Int32}},
    {"Freeze", Int32Member},
    {"Power1", Int32Member},
    {"Power2", Int32Member},
    {"Power3", Int32Member},
    {"Stars", Int32Member},
    {"Locked", {BinaryType::Primitive, PrimitiveType::Boolean}},
    {"Win", {BinaryType::Primitive, PrimitiveType::Boolean}},
    {"HightScore", Int32Member},
};

/// Bytes of a record's bare members before Fruits (Level, TargetScore, LimitTime) and after it.
inline constexpr std::size_t ValueBytesBeforeFruits = 4 + 4 + 4;
inline constexpr std::size_t ValueBytesAfterFruits = 5 * 4 + 1 + 1 + 4;
/// Bytes of a record's values: the bare members and the MemberReference to its Fruits.
inline constexpr std::size_t RecordValueBytes = ValueBytesBeforeFruits + 5 + ValueBytesAfterFruits;

} // namespace MapListCodec::Layout
