// glimmet --autoplay, the real program, past the start count and the pacing threshold, in a
// country where a player is asked for consent: the built-in player has no ads at all, so it
// never waits on a consent window, looks nothing up and counts no interstitial.
#include "engine/storage/PreferenceStore.h"
#include "game/app/MySource.h"
#include "tests/support/LoopbackServer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

using TorvaneSave::MySource;

namespace {

std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(AutoplayWithoutAds, ACountryThatAsksForConsentNeitherStopsNorSeesThePlayer) {
    testsupport::LoopbackServer server(
        testsupport::LoopbackServer::Reply(200, "198.51.100.4<br>DE<br>"));
    const auto dir = std::filesystem::temp_directory_path() /
                     ("glimmet-autoplay-noads-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        engine::PreferenceStore prefs(dir);
        prefs.SetInt("gui493", 6);             // every level start may show an interstitial
        prefs.SetInt(MySource::CntInterst, 4); // and the next request is past the pacing
        ASSERT_TRUE(prefs.Save());
    }
    const auto log = dir / "run.log";
    const std::string command = "GLIMMET_LOCATION_SERVICE_1='" + server.Base() +
                                "' GLIMMET_LOCATION_SERVICE_2='" + server.Base() +
                                "' GLIMMET_LOCATION_SERVICE_3='" + server.Base() +
                                "' '" GLIMMET_BINARY_DIR "/glimmet' --headless --log --autoplay "
                                "1-2 --seed 1 --data-dir '" +
                                dir.string() + "' >/dev/null 2>'" + log.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << Read(log);

    EXPECT_EQ(server.RequestCount(), 0);
    const std::string text = Read(log);
    EXPECT_EQ(text.find("{Torvane.Main.App.MyAds}"), std::string::npos) << text;
    EXPECT_EQ(text.find("{Torvane.Main.App.LocationService}"), std::string::npos) << text;
    EXPECT_EQ(Read(dir / "analytics.jsonl"), "");
    engine::PreferenceStore prefs(dir);
    EXPECT_EQ(prefs.GetInt(MySource::CntInterst), 4);
    EXPECT_FALSE(prefs.HasKey(MySource::TrackingKey));
    std::filesystem::remove_all(dir);
}

} // namespace
