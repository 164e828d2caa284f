#pragma once
// Static access to the current engine's localization (its translator), for game code that reads
// it as a service. The owner (the application, or a test) sets the instance; without one every
// call answers as a package without terms and the first such call logs one warning.
#include "platform/localization/Localization.h"

#include <string>
#include <string_view>

namespace platform {

class LocalizationManager {
public:
    /// Installs it as the current engine's translator (not owned; null clears). A Localization
    /// clears it itself when destroyed.
    static void SetCurrent(Localization* instance);
    static Localization* Current();

    static bool HasLanguage(std::string_view name);
    /// "" without an instance.
    static std::string CurrentLanguage();
    static bool SetCurrentLanguage(std::string_view name);
    /// The term name itself without an instance.
    static std::string Translate(std::string_view term);
    /// 0 without an instance. A token belongs to the instance that was current when it was issued.
    static Localization::Token Subscribe(Localization::Listener listener);
    static void Unsubscribe(Localization::Token token);
};

} // namespace platform
