// fuzz-links: game
// The level list's short way in against the general reader: whatever stream the short way
// reads, the general reader reads to the same records.
#include "game/levels/MapListCodec.h"
#include "game/levels/MapListShortcut.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

bool Same(const Map& a, const Map& b) {
    return a.Level == b.Level && a.TargetScore == b.TargetScore &&
           std::memcmp(&a.LimitTime, &b.LimitTime, sizeof(float)) == 0 && a.Fruits == b.Fruits &&
           a.Freeze == b.Freeze && a.Power1 == b.Power1 && a.Power2 == b.Power2 &&
           a.Power3 == b.Power3 && a.Stars == b.Stars && a.Locked == b.Locked && a.Win == b.Win &&
           a.HightScore == b.HightScore;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto quick = MapListCodec::DecodeWriterLayout(bytes);
    if (!quick) return 0;
    const MapListCodec::Decoded full = MapListCodec::DecodeGraph(bytes);
    if (full.status != MapListCodec::DecodeStatus::Ok || full.maps.size() != quick->size())
        std::abort();
    for (std::size_t i = 0; i < quick->size(); ++i)
        if (!Same((*quick)[i], full.maps[i])) std::abort();
    return 0;
}
