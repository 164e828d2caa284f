/*
 * Forwards static calls to the preference store registered with the current engine. Each call
 * looks the store up afresh through StoreFor, so nothing is cached here and a replaced store takes
 * effect at the next call. When there is none, reads fall back to the caller's default and writes
 * do nothing. The state kept for this, one warned flag, lives in the engine.
 */
#include "engine/storage/Prefs.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/FileWriter.h"

namespace engine {
namespace {

// Kept through the engine's FacadeState, not in a static, so that each engine gets a warning of
// its own.
struct PrefsWarning {
    bool warned = false;
};

// The current engine's store, or nullptr after warning once (per engine) that there is none.
PreferenceStore* StoreFor(std::string_view operation, std::string_view key) {
    Engine* engine = Engine::Current();
    PreferenceStore* store = engine ? engine->Service<PreferenceStore>() : nullptr;
    bool* warned = engine ? &engine->FacadeState<PrefsWarning>().warned : nullptr;
    // Without an engine there is no flag to remember the warning in, so that case returns nullptr
    // silently.
    if (store == nullptr && warned && !*warned) {
        *warned = true;
        Log::Warning("Prefs: no preference store; " + std::string(operation) + "(\"" +
                     std::string(key) + "\") and later calls are ignored");
    }
    return store;
}

} // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) {
    PreferenceStore* store = StoreFor("GetInt", key);
    return store != nullptr ? store->GetInt(key, defaultValue) : defaultValue;
}

void Prefs::SetInt(std::string_view key, int value) {
    if (PreferenceStore* store = StoreFor("SetInt", key)) store->SetInt(key, value);
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    PreferenceStore* store = StoreFor("GetFloat", key);
    return store != nullptr ? store->GetFloat(key, defaultValue) : defaultValue;
}

void Prefs::SetFloat(std::string_view key, float value) {
    if (PreferenceStore* store = StoreFor("SetFloat", key)) store->SetFloat(key, value);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    PreferenceStore* store = StoreFor("GetString", key);
    return store != nullptr ? store->GetString(key, defaultValue) : std::string(defaultValue);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    if (PreferenceStore* store = StoreFor("SetString", key)) store->SetString(key, value);
}

bool Prefs::HasKey(std::string_view key) {
    PreferenceStore* store = StoreFor("HasKey", key);
    return store != nullptr && store->HasKey(key);
}

void Prefs::DeleteKey(std::string_view key) {
    if (PreferenceStore* store = StoreFor("DeleteKey", key)) store->DeleteKey(key);
}

void Prefs::DeleteAll() {
    // There is no key to name, so the warning shows an empty one.
    if (PreferenceStore* store = StoreFor("DeleteAll", "")) store->DeleteAll();
}

bool Prefs::Save() {
    PreferenceStore* store = StoreFor("Save", "");
    // False here, since nothing was saved, not even handed over.
    if (store == nullptr) return false;
    // With a writer, no frame waits on the disk.
    if (FileWriter* writer = FileWriter::Current()) return store->SaveVia(*writer);
    return store->Save();
}

void Prefs::SetCurrent(PreferenceStore* store) {
    // The warning is re-armed only when SetCurrentService reports success and an engine is there
    // to hold the flag.
    if (SetCurrentService(store, "Prefs") && Engine::Current())
        Engine::Current()->FacadeState<PrefsWarning>().warned = false;
}

PreferenceStore* Prefs::Current() {
    return CurrentService<PreferenceStore>();
}

} // namespace engine
