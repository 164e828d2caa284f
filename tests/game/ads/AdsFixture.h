#pragma once
// A run of the game's advertising on a data directory that outlives it: the game's services
// (preference file, terms, HTTP client), the sandbox ad network, a scripted advertising id, a
// recording analytics sink, and an ads manager with an adapter that records its calls.
// Launch() again is the next start of the program on the same directory.
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/ads/AdAdapterBase.h"
#include "game/ads/MyAds.h"
#include "game/app/MyApp.h"
#include "game/app/MySource.h"
#include "game/scene/GameServices.h"
#include "platform/adid/ScriptedAdvertisingId.h"
#include "platform/ads/SandboxAdNetwork.h"
#include "platform/analytics/RecordingAnalytics.h"
#include "platform/localization/LocalizationManager.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace adstest {

using Torvane::Main::App::MyAds;
using Status = MyAds::trackingStatuses;
using platform::ScriptedAdvertisingId;
using TorvaneSave::MySource;

/// An adapter that does what it is told and counts it.
class RecordingAdapter : public Torvane::Main::App::AdAdapterBase {
public:
    bool MyFlagRewardedAdsIsReady() const override { return false; }
    bool MyFlagInterstitialAdsIsReady() const override { return inits > 0; }
    void Init(bool consent) override {
        ++inits;
        hasConsent = consent;
    }
    void ShowInterstitial() override { ++interstitials; }
    void ShowBanner() override { ++bannerShows; }
    void HideBanner() override { ++bannerHides; }
    void ShowRewardedVideo() override { ++rewarded; }

    int inits = 0, interstitials = 0, bannerShows = 0, bannerHides = 0, rewarded = 0;
    bool hasConsent = false;
};

/// Where the closed loopback port is: a lookup there fails at once.
inline constexpr const char* kNowhere = "http://127.0.0.1:9";

/// How the program meets the device on a start.
struct Options {
    ScriptedAdvertisingId::Mode adid = ScriptedAdvertisingId::Mode::Refuse;
    bool systemTracking = true;
    bool uiIntegrated = true;
    std::string countryService = kNowhere; // base address of lookup service 1
    bool withApp = true;                   // the scene holds the application object
};

class AdsRun : public ::testing::Test {
protected:
    AdsRun()
        : dataDir(std::filesystem::temp_directory_path() /
                  ("glimmet-ads-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(dataDir);
    }
    ~AdsRun() override {
        Stop();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        for (const char* v : {"GLIMMET_LOCATION_SERVICE_1", "GLIMMET_LOCATION_SERVICE_2",
                              "GLIMMET_LOCATION_SERVICE_3"})
            setenv(v, kNowhere, 1);
        unsetenv("GLIMMET_HTTP_POLL_WAIT_MS");
    }

    void Stop() {
        analytics.reset();
        adid.reset();
        runner.reset();
    }

    /// Starts the program (again) on the data directory.
    void Launch(Options o = {}) {
        Stop();
        setenv("GLIMMET_LOCATION_SERVICE_1", o.countryService.c_str(), 1);
        setenv("GLIMMET_LOCATION_SERVICE_2", kNowhere, 1);
        setenv("GLIMMET_LOCATION_SERVICE_3", kNowhere, 1);
        // A lookup takes no game time, however busy the machine is.
        setenv("GLIMMET_HTTP_POLL_WAIT_MS", "10000", 1);
        engine::HeadlessConfig config;
        config.withRenderer = false;
        config.logAlways = true; // the tests read the log lines
        platform::ads::SandboxConfig ads;
        ads.latencyMs = 100;
        config.installers = {InstallGameServices(dataDir), platform::ads::InstallSandboxAds(ads)};
        runner = std::make_unique<engine::HeadlessRunner>(config);
        ScriptedAdvertisingId::Answer answer;
        answer.trackingEnabled = o.systemTracking;
        adid = std::make_unique<ScriptedAdvertisingId>(E(), o.adid, answer);
        analytics = std::make_unique<platform::RecordingAnalytics>();
        Build(o.uiIntegrated, o.withApp);
    }

    void Build(bool uiIntegrated, bool withApp) {
        engine::Engine::Construction scope(E());
        if (withApp) E().CreateObject("App")->AddComponent<Torvane::Main::App::MyApp>();
        engine::Object* root = E().CreateObject("Ads");
        adapter = root->AddComponent<RecordingAdapter>();
        ads = root->AddComponent<MyAds>();
        ads->_isUIintegrated = uiIntegrated;
        ads->adAdapter = adapter;
        engine::Object* canvas = E().CreateObject("UI");
        canvas->AddComponent<engine::Canvas>();
        window = E().CreateObject("GDPRWindow", canvas);
        window->SetActive(false);
        ads->GDPRWindow = window;
        engine::Object* panel = E().CreateObject("Privacy", canvas);
        ads->TrackingStatusNotice = panel->AddComponent<engine::Text>();
        ads->TrackingSettingsUIButton =
            E().CreateObject("Change", panel)->AddComponent<engine::Button>();
    }

    engine::Engine& E() { return runner->GetEngine(); }
    void Frames(int n) { runner->Run(n); }
    /// Steps frames until `done` or `seconds` of game time have passed; the country lookup's
    /// requests take real time, so each frame lets a little of it pass too.
    bool RunUntil(const std::function<bool()>& done, double seconds = 60) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            runner->Step();
            if (i % 8 == 0) ::usleep(200);
        }
        return done();
    }
    bool Initialized() {
        return RunUntil([this] { return ads->IsInitialized(); });
    }
    bool WindowShown() const { return window && window->ActiveSelf(); }

    int Events(const std::string& name) const {
        int n = 0;
        for (const auto& e : analytics->Events())
            n += e.name == name;
        return n;
    }
    /// The one event of `name` that has parameter `key`, as text ("" when none).
    std::string EventValue(const std::string& name, const std::string& key) const {
        for (const auto& e : analytics->Events())
            if (e.name == name && e.params.count(key)) {
                const auto& v = e.params.find(key)->second;
                if (auto* s = std::get_if<std::string>(&v)) return *s;
                if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
                if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
            }
        return "";
    }
    static std::string Term(const char* t) { return platform::LocalizationManager::Translate(t); }
    std::string Notice() const { return ads->TrackingStatusNotice->GetText(); }
    bool ButtonOpen() const { return ads->TrackingSettingsUIButton->interactable; }
    int StoredAnswer() const { return engine::Prefs::GetInt(MySource::TrackingKey, -1); }
    bool HasStoredAnswer() const { return engine::Prefs::HasKey(MySource::TrackingKey); }
    void StoreAnswer(int marker) {
        engine::Prefs::SetInt(MySource::TrackingKey, marker);
        engine::Prefs::Save();
    }

    std::filesystem::path dataDir;
    std::unique_ptr<engine::HeadlessRunner> runner;
    std::unique_ptr<ScriptedAdvertisingId> adid;
    std::unique_ptr<platform::RecordingAnalytics> analytics;
    RecordingAdapter* adapter = nullptr;
    MyAds* ads = nullptr;
    engine::Object* window = nullptr;
};

} // namespace adstest
