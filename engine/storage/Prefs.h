#pragma once
// The game's static view of the current preference store.
#include "engine/storage/PreferenceStore.h"

#include <string>
#include <string_view>

namespace engine {

/// Forwards to the current store. Without one, Get* give the default, HasKey is false, Save is
/// false, and changes are dropped; the first call that finds no store logs one warning. Save goes
/// through the current FileWriter when there is one (true: handed over).
class Prefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static bool Save();

    /// The store the calls above use: the current engine's (not owned; nullptr for none). Setting
    /// one re-arms the no-store warning.
    static void SetCurrent(PreferenceStore* store);
    static PreferenceStore* Current();
};

} // namespace engine
