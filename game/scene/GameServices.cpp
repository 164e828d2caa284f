#include "game/scene/GameServices.h"

#include "engine/core/Paths.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/Prefs.h"
#include "platform/analytics/JsonLinesAnalytics.h"
#include "platform/localization/Localization.h"
#include "platform/localization/LocalizationManager.h"

#include <memory>

namespace {

struct Services {
    explicit Services(const std::filesystem::path& dir)
        : prefs(dir), terms(platform::Localization::DefaultTermsPath()),
          analytics(dir / platform::JsonLinesAnalytics::kFileName) {
        engine::Prefs::SetCurrent(&prefs);
        platform::LocalizationManager::SetCurrent(&terms);
        platform::Analytics::SetCurrent(&analytics);
    }
    ~Services() {
        if (engine::Prefs::Current() == &prefs) engine::Prefs::SetCurrent(nullptr);
        if (platform::LocalizationManager::Current() == &terms)
            platform::LocalizationManager::SetCurrent(nullptr);
        if (platform::Analytics::Current() == &analytics) platform::Analytics::SetCurrent(nullptr);
    }
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    engine::PreferenceStore prefs;
    platform::Localization terms;
    platform::JsonLinesAnalytics analytics;
};

} // namespace

engine::Installer InstallGameServices(std::filesystem::path dataDir) {
    return [dataDir](engine::Engine&) -> std::shared_ptr<void> {
        if (!dataDir.empty()) engine::SetPersistentDataPath(dataDir);
        return std::make_shared<Services>(engine::PersistentDataPath());
    };
}
