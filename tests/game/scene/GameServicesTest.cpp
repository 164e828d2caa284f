#include "game/scene/GameServices.h"

#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Engine.h"
#include "engine/storage/FileWriter.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/Prefs.h"
#include "platform/ads/AdNetwork.h"
#include "platform/ads/SandboxAdNetwork.h"
#include "platform/analytics/Analytics.h"
#include "platform/android/RecordingAndroidBridge.h"
#include "platform/http/HttpClient.h"
#include "platform/localization/LocalizationManager.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using engine::Prefs;

// One run of the game's services on a data directory of its own.
struct GameRun {
    explicit GameRun(const std::string& name)
        : dir(std::filesystem::temp_directory_path() /
              ("glimmet-services-" + std::to_string(::getpid()) + "-" + name)) {
        std::filesystem::remove_all(dir);
        engine::HeadlessConfig config;
        config.withRenderer = false;
        config.installers = {InstallGameServices(dir), platform::ads::InstallSandboxAds()};
        runner = std::make_unique<engine::HeadlessRunner>(config);
        bridge = std::make_unique<platform::RecordingAndroidBridge>();
    }
    ~GameRun() {
        bridge.reset();
        runner.reset();
        std::filesystem::remove_all(dir);
    }
    engine::Engine& E() { return runner->GetEngine(); }

    std::filesystem::path dir;
    std::unique_ptr<engine::HeadlessRunner> runner;
    std::unique_ptr<platform::RecordingAndroidBridge> bridge;
};

// Every facade the game calls answers with the current engine's service, and only that.
void ExpectFacadesSee(GameRun& run) {
    engine::Engine& e = run.E();
    ASSERT_EQ(engine::Engine::Current(), &e);
    EXPECT_EQ(Prefs::Current(), e.Service<engine::PreferenceStore>());
    EXPECT_NE(Prefs::Current(), nullptr);
    EXPECT_EQ(engine::FileWriter::Current(), e.Service<engine::FileWriter>());
    EXPECT_NE(engine::FileWriter::Current(), nullptr);
    EXPECT_EQ(platform::LocalizationManager::Current(), e.Service<engine::Translator>());
    EXPECT_NE(platform::LocalizationManager::Current(), nullptr);
    EXPECT_EQ(platform::Analytics::Current(), e.Service<platform::AnalyticsSink>());
    EXPECT_NE(platform::Analytics::Current(), nullptr);
    EXPECT_EQ(platform::ads::AdNetwork::Current(), e.Service<platform::ads::AdNetwork>());
    EXPECT_NE(platform::ads::AdNetwork::Current(), nullptr);
    EXPECT_EQ(platform::AndroidBridge::Current(), run.bridge.get());
    EXPECT_NE(e.Service<platform::HttpClient>(), nullptr);
}

void ExpectNoServices() {
    EXPECT_EQ(engine::Engine::Current(), nullptr);
    EXPECT_EQ(Prefs::Current(), nullptr);
    EXPECT_EQ(engine::FileWriter::Current(), nullptr);
    EXPECT_EQ(platform::LocalizationManager::Current(), nullptr);
    EXPECT_EQ(platform::Analytics::Current(), nullptr);
    EXPECT_EQ(platform::ads::AdNetwork::Current(), nullptr);
    EXPECT_EQ(platform::AndroidBridge::Current(), nullptr);
    EXPECT_EQ(Prefs::GetInt("Seen", -1), -1); // no store: the default, nothing kept
}

// Two runs one after the other: the second starts with none of the first's services, and a
// value set in one is not seen in the other.
TEST(GameServicesTest, EnginesOneAfterTheOtherEachSeeOnlyTheirOwn) {
    for (const char* name : {"first", "second"}) {
        SCOPED_TRACE(name);
        ExpectNoServices();
        GameRun run(name);
        ExpectFacadesSee(run);
        EXPECT_EQ(Prefs::GetInt("Seen", -1), -1);
        Prefs::SetInt("Seen", 1);
        EXPECT_EQ(Prefs::GetInt("Seen", -1), 1);
    }
    ExpectNoServices();
}

// An engine made while another lives takes over the facades; when either goes, the one left
// is current with its own services again, whichever order they go in.
TEST(GameServicesTest, NestedEnginesEachSeeOnlyTheirOwnWhicheverGoesFirst) {
    for (const bool innerGoesFirst : {true, false}) {
        SCOPED_TRACE(innerGoesFirst ? "inner goes first" : "outer goes first");
        auto outer = std::make_unique<GameRun>("outer");
        Prefs::SetString("Who", "outer");
        auto inner = std::make_unique<GameRun>("inner");
        ExpectFacadesSee(*inner);
        EXPECT_NE(Prefs::Current(), outer->E().Service<engine::PreferenceStore>());
        EXPECT_EQ(Prefs::GetString("Who"), "");
        Prefs::SetString("Who", "inner");

        std::unique_ptr<GameRun>& left = innerGoesFirst ? outer : inner;
        (innerGoesFirst ? inner : outer).reset();
        ExpectFacadesSee(*left);
        EXPECT_EQ(Prefs::GetString("Who"), innerGoesFirst ? "outer" : "inner");
        left.reset();
        ExpectNoServices();
    }
}

} // namespace
