#pragma once
// Reading the level list file the way the game writes it, straight from its bytes: a shortcut
// past the general MS-NRBF reader for the one layout every save has.
#include "game/levels/Map.h"

#include <optional>
#include <string_view>
#include <vector>

namespace MapListCodec {

/// The records of a stream laid out record for record as Encode writes it (with any library
/// name, list capacity and version); nullopt for every other stream, which the general reader
/// then takes. It accepts nothing that reader would not read to the same records.
std::optional<std::vector<Map>> DecodeWriterLayout(std::string_view bytes);

} // namespace MapListCodec
