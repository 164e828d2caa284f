// fuzz-links: engine_storage
// The preference file parser on arbitrary bytes: no crash, and whatever it accepts is written back
// in a form that reads as the same settings.
#include "engine/storage/PreferenceStore.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool Same(const engine::PreferenceStore::Value& a, const engine::PreferenceStore::Value& b) {
    const float* x = std::get_if<float>(&a);
    const float* y = std::get_if<float>(&b);
    if (x != nullptr && y != nullptr && std::isnan(*x)) return std::isnan(*y);
    return a == b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::PreferenceStore::Entries entries;
    if (!engine::PreferenceStore::Parse(text, entries)) return 0;
    engine::PreferenceStore::Entries again;
    if (!engine::PreferenceStore::Parse(engine::PreferenceStore::Serialize(entries), again))
        std::abort();
    if (again.size() != entries.size()) std::abort();
    for (auto a = entries.begin(), b = again.begin(); a != entries.end(); ++a, ++b)
        if (a->first != b->first || !Same(a->second, b->second)) std::abort();
    return 0;
}
