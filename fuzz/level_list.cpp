// fuzz-links: game
// The level list's short way in against the general reader: whatever stream the short way
// reads, the general reader reads to the same records.
#include "game/levels/MapListCodec.h"
#include "game/levels/MapListShortcut.h"
#include "tests/game/levels/FixtureRecords.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto quick = MapListCodec::DecodeWriterLayout(bytes);
    if (!quick) return 0;
    const MapListCodec::Decoded full = MapListCodec::DecodeGraph(bytes);
    if (full.status != MapListCodec::DecodeStatus::Ok || !SameRecords(*quick, full.maps))
        std::abort();
    return 0;
}
