#pragma once
// The level list as one MS-NRBF object graph: a System.Collections.Generic.List of Map records,
// laid out record for record as the .NET BinaryFormatter writes it.
#include "game/levels/Map.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace MapListCodec {

/// The library (assembly) name written for Map. Reading ignores library names and versions.
inline constexpr std::string_view LibraryName =
    "Glimmet, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

/// The list as BinaryFormatter writes a List<Map> built by one Add per record: capacity grown
/// 4, 8, 16, ..., and a modification count equal to the number of records.
std::string Encode(const std::vector<Map>& maps);

/// A list of any shape: items.size() is the capacity, the first size items are the records
/// (nullptr stands for a null), the rest must be nullptr.
std::string EncodeList(std::span<const Map* const> items, std::int32_t size, std::int32_t version);

enum class DecodeStatus {
    Ok,
    NullRoot, ///< a valid stream whose root object is null
    Invalid,  ///< not MS-NRBF, or not a list of Map records; error says why
};

struct Decoded {
    DecodeStatus status = DecodeStatus::Invalid;
    std::vector<Map> maps;
    std::string error;
};

/// Reads a whole stream. Map and its members are matched by name; members of other classes, a
/// Map's extra members and library names are ignored. A null Fruits reads as an empty array, a
/// Fruits shared by several records as a copy each. A null record, a record past _size, a missing
/// member or a member of another type makes the list Invalid. A stream in the layout Encode writes
/// is read straight from its bytes (MapListShortcut.h), any other through the general reader.
Decoded Decode(std::string_view bytes);

/// Decode through the general reader, whatever the stream's layout.
Decoded DecodeGraph(std::string_view bytes);

} // namespace MapListCodec
