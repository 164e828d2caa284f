/*
 * Forwards static calls to the Localization that the current engine holds as its Translator
 * service, looked up afresh each time, so no pointer is kept here. Lookups through Get add a
 * one-time warning when none is found, and SetCurrent can re-arm it. Callers then get false, an
 * empty string, the term itself or token 0.
 */
#include "platform/localization/LocalizationManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <utility>

namespace platform {
namespace {

struct ManagerWarning {
    bool warned = false;
};

Localization* Get() {
    Localization* current = LocalizationManager::Current();
    engine::Engine* engine = engine::Engine::Current();
    // The flag lives on the engine, so a new engine warns again; with no engine nothing is logged.
    if (!current && engine && !engine->FacadeState<ManagerWarning>().warned) {
        engine->FacadeState<ManagerWarning>().warned = true;
        engine::Log::Warning("Localization: no localization set; texts show their term names");
    }
    return current;
}

} // namespace

void LocalizationManager::SetCurrent(Localization* instance) {
    if (engine::SetCurrentService<engine::Translator>(instance, "LocalizationManager") &&
        engine::Engine::Current())
        engine::Engine::Current()->FacadeState<ManagerWarning>().warned = false;
}

Localization* LocalizationManager::Current() {
    // The engine's translator (its texts' terms) is the localization the game reads.
    return dynamic_cast<Localization*>(engine::CurrentService<engine::Translator>());
}

bool LocalizationManager::HasLanguage(std::string_view name) {
    auto* l = Get();
    return l && l->HasLanguage(name);
}

std::string LocalizationManager::CurrentLanguage() {
    auto* l = Get();
    return l ? l->CurrentLanguage() : std::string();
}

bool LocalizationManager::SetCurrentLanguage(std::string_view name) {
    auto* l = Get();
    return l && l->SetCurrentLanguage(name);
}

std::string LocalizationManager::Translate(std::string_view term) {
    auto* l = Get();
    return l ? l->Translate(term) : std::string(term);
}

Localization::Token LocalizationManager::Subscribe(Localization::Listener listener) {
    auto* l = Get();
    // 0 is never issued as a token, so passing it to Unsubscribe later removes nothing.
    return l ? l->Subscribe(std::move(listener)) : 0;
}

void LocalizationManager::Unsubscribe(Localization::Token token) {
    // Current instead of Get: a late unsubscribe with no instance stays silent and leaves the one
    // warning unspent.
    if (auto* l = Current()) l->Unsubscribe(token);
}

} // namespace platform
