/*
 * Forwards static calls to one Localization held as a raw pointer in function-local state. Lookups
 * and changes go through Get, which warns when the pointer is null, and each caller then supplies
 * its own fallback. Nothing here locks or owns the instance, so it must be replaced or cleared
 * before it dies.
 */
#include "platform/localization/LocalizationManager.h"

#include "engine/core/Log.h"

#include <utility>

namespace platform {
namespace {

struct ManagerState {
    Localization* current = nullptr;
    bool warned = false;
};

ManagerState& State() {
    static ManagerState state;
    return state;
}

Localization* Get() {
    auto& state = State();
    // The flag limits the warning to one per SetCurrent call, since lookups may run constantly.
    if (!state.current && !state.warned) {
        state.warned = true;
        engine::Log::Warning("Localization: no localization set; texts show their term names");
    }
    return state.current;
}

} // namespace

void LocalizationManager::SetCurrent(Localization* instance) {
    State().current = instance;
    // Clearing the instance later makes the next lookup warn again.
    State().warned = false;
}

Localization* LocalizationManager::Current() {
    return State().current;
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
    return l ? l->Subscribe(std::move(listener)) : 0;
}

void LocalizationManager::Unsubscribe(Localization::Token token) {
    // Uses Current rather than Get, so unsubscribing after the instance is gone stays silent.
    if (auto* l = Current()) l->Unsubscribe(token);
}

} // namespace platform
