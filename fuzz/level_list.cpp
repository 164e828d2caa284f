// fuzz-links: game
// The level list codec on arbitrary bytes: the general decode gives records or an error, never
// a crash; and whatever stream the short way in reads, the general decode reads to the same
// records.
#include "game/levels/MapListCodec.h"
#include "game/levels/MapListShortcut.h"
#include "tests/game/levels/FixtureRecords.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const MapListCodec::Decoded full = MapListCodec::DecodeGraph(bytes);
    if (full.status == MapListCodec::DecodeStatus::Invalid && full.error.empty()) std::abort();
    const auto quick = MapListCodec::DecodeWriterLayout(bytes);
    if (quick && (full.status != MapListCodec::DecodeStatus::Ok || !SameRecords(*quick, full.maps)))
        std::abort();
    return 0;
}
