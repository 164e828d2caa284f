/*
 * Checks how the app shares itself and opens its links. With a recording Android bridge alive,
 * sharing goes through a chain of Java calls whose order and handle releases are compared line by
 * line, also with a failure forced at each step. Without one, the text goes to the clipboard and a
 * notice appears for a while. The link test swaps in its own URL opener and then reads the rating
 * marker back from disk.
 */
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Engine.h"
#include "engine/storage/FileWriter.h"
#include "engine/storage/Prefs.h"
#include "game/app/MyApp.h"
#include "game/app/MySource.h"
#include "game/scene/GameServices.h"
#include "platform/android/RecordingAndroidBridge.h"
#include "platform/localization/LocalizationManager.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using platform::RecordingAndroidBridge;
using Torvane::Main::App::MyApp;
using TorvaneSave::MySource;

// Runs a headless game with a MyApp component and a notice object, on a data directory of its own.
class ShareTest : public ::testing::Test {
protected:
    // Process id and test name together keep tests that run at the same time out of each other's
    // directory.
    ShareTest()
        : dataDir(std::filesystem::temp_directory_path() /
                  ("glimmet-share-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(dataDir);
        engine::HeadlessConfig config;
        config.withRenderer = false;
        config.installers = {InstallGameServices(dataDir)};
        runner = std::make_unique<engine::HeadlessRunner>(config);
        notice = runner->GetEngine().CreateObject("Notice");
        // Starts hidden, so a visible notice can only come from a share.
        notice->SetActive(false);
        app = runner->GetEngine().CreateObject("MyApp")->AddComponent<MyApp>();
        app->_shareNotice = notice;
        runner->Step();
    }
    ~ShareTest() override {
        // The game goes first, so nothing in it still uses the directory when that is deleted.
        runner.reset();
        std::filesystem::remove_all(dataDir);
    }
    std::filesystem::path dataDir;
    std::unique_ptr<engine::HeadlessRunner> runner;
    // Both pointers belong to the runner's engine and are dead once `runner` is reset.
    engine::Object* notice = nullptr;
    MyApp* app = nullptr;
};

TEST_F(ShareTest, TheTextFollowsTheCurrentLanguageAndEndsWithTheStorePage) {
    for (const char* language : {"English", "Russian", "Chinese"}) {
        ASSERT_TRUE(platform::LocalizationManager::SetCurrentLanguage(language));
        const std::string description =
            platform::LocalizationManager::Translate("(share) Description");
        // Guards against a missing translation, where the key itself would stand in for the text
        // and the comparison below would still pass.
        ASSERT_NE(description, "(share) Description") << language;
        EXPECT_EQ(MyApp::ShareBody(), description + " \n" + MySource::ApplicationLink());
        EXPECT_EQ(MyApp::ShareSubject(), platform::LocalizationManager::Translate("(share) Title"));
    }
}

TEST_F(ShareTest, TheShareSheetIsRaisedStepByStepAndEveryHandleReleased) {
    // The app is never handed the bridge: its being alive is enough to make ShowAndroidShare take
    // the Android way.
    RecordingAndroidBridge bridge;
    app->ShowAndroidShare();
    const std::string subject = MyApp::ShareSubject(), body = MyApp::ShareBody();
    // The answers of setAction, setType and putExtra are released right after each call; the five
    // long-lived handles go at the end, in the reverse order of obtaining them.
    const std::vector<std::string> expected = {
        "GetClass android.content.Intent",
        "NewObject android.content.Intent()",
        "GetStaticString class android.content.Intent.ACTION_SEND",
        "Call object android.content.Intent.setAction(\"android.intent.action.SEND\")",
        "Release answer of setAction",
        "Call object android.content.Intent.setType(\"text/*\")",
        "Release answer of setType",
        "GetStaticString class android.content.Intent.EXTRA_SUBJECT",
        "Call object android.content.Intent.putExtra(\"android.intent.extra.SUBJECT\", \"" +
            subject + "\")",
        "Release answer of putExtra",
        "GetStaticString class android.content.Intent.EXTRA_TEXT",
        "Call object android.content.Intent.putExtra(\"android.intent.extra.TEXT\", \"" + body +
            "\")",
        "Release answer of putExtra",
        "GetClass games.torvane.engine.GamePlayer",
        "GetStaticObject class games.torvane.engine.GamePlayer.currentActivity",
        "CallStatic class android.content.Intent.createChooser(object android.content.Intent, "
        "\"Select sharing app\")",
        "CallVoid activity.startActivity(chooser)",
        "Release chooser",
        "Release activity",
        "Release class games.torvane.engine.GamePlayer",
        "Release object android.content.Intent",
        "Release class android.content.Intent",
    };
    EXPECT_EQ(bridge.calls, expected);
    EXPECT_TRUE(bridge.Live().empty());
    EXPECT_EQ(engine::Clipboard::Text(), ""); // the phone's way, not the desktop's
}

TEST_F(ShareTest, AFailureAtAnyStepReleasesWhatWasObtainedInOrderAndIsPassedOn) {
    // A run without failures counts the operations, so the loop below can fail each one in turn.
    // Releases are not counted: of the 22 lines in the test above, 9 are releases, which leaves
    // 13.
    int operations = 0;
    {
        // Lives in its own block so that it is gone before the loop creates its bridges.
        RecordingAndroidBridge probe;
        app->ShowAndroidShare();
        operations = probe.Operations();
    }
    ASSERT_EQ(operations, 13);
    const std::vector<std::string> releaseOrder = {
        "Release chooser", "Release activity", "Release class games.torvane.engine.GamePlayer",
        "Release object android.content.Intent", "Release class android.content.Intent"};
    for (int step = 1; step <= operations; ++step) {
        SCOPED_TRACE("failing operation " + std::to_string(step));
        RecordingAndroidBridge bridge;
        bridge.failAt = step;
        EXPECT_THROW(app->ShowAndroidShare(), platform::AndroidBridgeError);
        EXPECT_TRUE(bridge.Live().empty());
        EXPECT_EQ(bridge.Operations(), step); // nothing is tried after the failure
        // After the failing call only releases follow, of the long-lived handles, in order.
        std::size_t failed = 0;
        // Finds the call the bridge marked as failed; what comes after it is the clean-up.
        while (bridge.calls[failed].find("!failed") == std::string::npos)
            ++failed;
        std::vector<std::string> after(bridge.calls.begin() + long(failed) + 1, bridge.calls.end());
        std::size_t next = 0;
        for (const std::string& line : after) {
            // `next` only moves forward, so handles never obtained are skipped, while a release
            // that comes too late in the order runs `next` to the end. With step 2 failing, only
            // the Intent class is held: `next` goes from 0 to 4, still below 5.
            while (next < releaseOrder.size() && releaseOrder[next] != line)
                ++next;
            EXPECT_LT(next, releaseOrder.size()) << line << " out of order";
        }
    }
}

TEST_F(ShareTest, OnTheDesktopTheTextGoesToTheClipboardWithAShortNotice) {
    app->ShowAndroidShare();
    EXPECT_EQ(engine::Clipboard::Text(), MyApp::ShareBody());
    EXPECT_TRUE(notice->ActiveSelf());
    // Counts in frames at 60 a second and stops ten short of the notice's end.
    runner->Run(static_cast<int>(MyApp::kShareNoticeSeconds * 60) - 10);
    EXPECT_TRUE(notice->ActiveSelf());
    app->ShowAndroidShare(); // a second share starts the notice's time again
    // Now far past the end the first share had set, but ten frames short of the second's; the 20
    // frames that follow go ten past it.
    runner->Run(static_cast<int>(MyApp::kShareNoticeSeconds * 60) - 10);
    EXPECT_TRUE(notice->ActiveSelf());
    runner->Run(20);
    EXPECT_FALSE(notice->ActiveSelf());
}

TEST_F(ShareTest, LinksOpenTheirPagesAndRatingLeavesTheMarkerEvenIfNothingOpens) {
    std::vector<std::string> tried;
    // Records the addresses instead of opening a browser.
    runner->GetEngine().SetUrlOpener([&](const std::string& url) {
        tried.push_back(url);
        return true;
    });
    app->ShowMoreGames();
    app->ShowPolicy();
    // The other two links must not leave the rating marker.
    EXPECT_FALSE(MyApp::IsRated());
    app->ShowRate(); // the opener opened nothing: the app is not told
    app->ShowRate();
    EXPECT_EQ(tried,
              (std::vector<std::string>{MySource::StoreLink(), MySource::PolicyLink(),
                                        MySource::ApplicationLink(), MySource::ApplicationLink()}));
    EXPECT_TRUE(MyApp::IsRated());
    // The new store below reads from disk, so writes still waiting have to be finished first.
    if (engine::FileWriter* saves = engine::FileWriter::Current()) saves->Flush();
    EXPECT_EQ(engine::PreferenceStore(dataDir).GetInt("Rated554"), MySource::RatedValue);
}

} // namespace
