#include "game/scene/GameServices.h"

#include "engine/storage/FileWriter.h"
#include "engine/storage/PreferenceStore.h"
#include "platform/adid/AdvertisingId.h"
#include "platform/analytics/JsonLinesAnalytics.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/localization/Localization.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

struct Services {
    Services(engine::Engine& engine, const std::filesystem::path& dir)
        : host(engine), prefs(dir), terms(platform::Localization::DefaultTermsPath()),
          analytics(dir / platform::JsonLinesAnalytics::kFileName),
          http(platform::CurlHttpClient::LimitsFromEnvironment()) {
        // On this engine, not the current one: the facades (Prefs, LocalizationManager,
        // Analytics) read them from whichever engine is current.
        Install<platform::HttpClient>(&http);
        Install<platform::AdvertisingId>(&adid);
        Install(&writer);
        Install<engine::Translator>(&terms); // LocalizationManager's too
        Install(&prefs);
        Install<platform::AnalyticsSink>(&analytics);
    }
    ~Services() {
        for (auto it = _removals.rbegin(); it != _removals.rend(); ++it)
            (*it)();
        // Quitting waits for the saves handed over (the writer's end does, too).
        writer.Flush();
    }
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

private:
    // Each service comes off the engine as it went on, if it is still the one there.
    template <class S> void Install(S* service) {
        host.SetService<S>(service);
        _removals.push_back([this, service] {
            if (host.Service<S>() == service) host.SetService<S>(nullptr);
        });
    }
    std::vector<std::function<void()>> _removals;
};

} // namespace

engine::Installer InstallGameServices(std::filesystem::path dataDir) {
    return [dataDir](engine::Engine& engine) -> std::shared_ptr<void> {
        if (!dataDir.empty()) engine.SetDataPath(dataDir);
        return std::make_shared<Services>(engine, engine.DataPath());
    };
}
