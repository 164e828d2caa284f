// fuzz-links: engine_storage
// The check record beside a saved file, on arbitrary bytes: no crash, and whatever it accepts is
// written back as the same record, byte for byte.
#include "engine/storage/DurableFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::pair<std::string, long long>> known;
    if (!engine::DurableFile::ParseRecord(text, known)) return 0;
    if (engine::DurableFile::RecordFor(known) != text) std::abort();
    return 0;
}
