/*
 * Picks the system language from the environment first and SDL's list second; one function gathers
 * the real sources and the other makes the choice.
 */
#include "platform/device/DesktopLocale.h"

#include <SDL.h>
#include <cstdlib>

namespace platform {

engine::SystemLanguage
ChooseSystemLanguage(const std::vector<std::string>& preferred,
                     const std::function<const char*(const char*)>& environment) {
    // POSIX: the first of these that is set and not empty decides the messages' language.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = environment(name);
        // An empty LC_ALL is passed over, but the first non-empty value is final, even if its
        // locale maps to no known language.
        if (value && *value) return engine::SystemLanguageOfLocale(value);
    }
    if (!preferred.empty()) return engine::SystemLanguageOfLocale(preferred.front());
    return engine::SystemLanguage::Unknown;
}

engine::SystemLanguage DesktopSystemLanguage() {
    std::vector<std::string> preferred;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // SDL ends the list with an entry whose language is null; country may be null in any
        // entry.
        for (const SDL_Locale* l = locales; l->language; ++l) {
            std::string name = l->language;
            if (l->country) name += std::string("_") + l->country;
            preferred.push_back(std::move(name));
        }
        SDL_free(locales);
    }
    return ChooseSystemLanguage(preferred, [](const char* name) { return std::getenv(name); });
}

} // namespace platform
