#include "game/ads/AdsPlatform.h"

#include "engine/core/Engine.h"

namespace Torvane::Main::App::AdsPlatform {
namespace {
std::function<bool()>& ActiveQuery() {
    static std::function<bool()> query;
    return query;
}
} // namespace

bool IsAppActive() {
    if (ActiveQuery()) return ActiveQuery()();
    return engine::Engine::Current() != nullptr;
}

void SetAppActiveQuery(std::function<bool()> query) {
    ActiveQuery() = std::move(query);
}

} // namespace Torvane::Main::App::AdsPlatform
