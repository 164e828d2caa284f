/*
 * Makes one object own the services for a run and publishes pointers to them, some on the engine
 * and others through static SetCurrent slots. The installer settles the data path first, because
 * the preference store and the analytics file are both placed in that directory. The destructor
 * withdraws the pointers before the members they refer to are destroyed.
 */
#include "game/scene/GameServices.h"

#include "engine/core/Paths.h"
#include "engine/storage/FileWriter.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/Prefs.h"
#include "platform/adid/AdvertisingId.h"
#include "platform/analytics/JsonLinesAnalytics.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/localization/Localization.h"
#include "platform/localization/LocalizationManager.h"

#include <memory>

namespace {

struct Services {
    Services(engine::Engine& engine, const std::filesystem::path& dir)
        : host(engine), prefs(dir), terms(platform::Localization::DefaultTermsPath()),
          analytics(dir / platform::JsonLinesAnalytics::kFileName),
          http(platform::CurlHttpClient::LimitsFromEnvironment()) {
        host.SetService<platform::HttpClient>(&http);
        host.SetService<platform::AdvertisingId>(&adid);
        engine::FileWriter::SetCurrent(&writer);
        host.SetService<engine::Translator>(&terms);
        engine::Prefs::SetCurrent(&prefs);
        platform::LocalizationManager::SetCurrent(&terms);
        platform::Analytics::SetCurrent(&analytics);
    }
    ~Services() {
        // Each slot is cleared only while it still holds this object's own member, so a service
        // registered by someone else in the meantime stays in place.
        if (engine::Prefs::Current() == &prefs) engine::Prefs::SetCurrent(nullptr);
        if (platform::LocalizationManager::Current() == &terms)
            platform::LocalizationManager::SetCurrent(nullptr);
        if (platform::Analytics::Current() == &analytics) platform::Analytics::SetCurrent(nullptr);
        if (host.Service<platform::HttpClient>() == &http)
            host.SetService<platform::HttpClient>(nullptr);
        if (host.Service<platform::AdvertisingId>() == &adid)
            host.SetService<platform::AdvertisingId>(nullptr);
        // Quitting waits for the saves handed over (the writer's end does, too).
        if (engine::FileWriter::Current() == &writer) engine::FileWriter::SetCurrent(nullptr);
        // Called on the member itself, so it runs even if another writer has become the current
        // one.
        writer.Flush();
        if (host.Service<engine::Translator>() == &terms)
            host.SetService<engine::Translator>(nullptr);
    }
    // The registered addresses are those of this object's members, so a copy would own services
    // that nobody was pointed to.
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    engine::Engine& host;
    // Declared before prefs, so it is constructed earlier and destroyed later than the store whose
    // saves it carries.
    engine::FileWriter writer; // preference and level list saves, off the main thread
    engine::PreferenceStore prefs;
    platform::Localization terms;
    platform::JsonLinesAnalytics analytics;
    platform::CurlHttpClient http;
    platform::DesktopAdvertisingId adid;
};

} // namespace

engine::Installer InstallGameServices(std::filesystem::path dataDir) {
    return [dataDir](engine::Engine& engine) -> std::shared_ptr<void> {
        if (!dataDir.empty()) engine::SetPersistentDataPath(dataDir);
        // The shared_ptr<void> still remembers how to delete a Services, so releasing it runs the
        // destructor above. The engine must be alive at that moment, since host is a reference.
        return std::make_shared<Services>(engine, engine::PersistentDataPath());
    };
}
