// The consent window, the ads privacy panel, the test interstitial and the banner in the whole
// start scene, reached by taps, in two languages and at two window shapes. With
// GLIMMET_SCREENSHOT_DIR set, each screen is also written there as a PNG.
#include "engine/backend/HeadlessRunner.h"
#include "engine/backend/Installers.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/ads/MyAds.h"
#include "game/app/MySource.h"
#include "game/levels/GodScript.h"
#include "game/scene/GameServices.h"
#include "game/scene/StartScene.h"
#include "platform/ads/SandboxAdNetwork.h"
#include "platform/localization/LocalizationManager.h"
#include "tests/support/LoopbackServer.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

using namespace engine;
using platform::ads::SandboxAdNetwork;
using Torvane::Main::App::MyAds;
using TorvaneSave::MySource;

namespace {

// One case of the suite: the language of the texts and the window size in pixels.
struct Look {
    const char* language;
    int w, h;
};

// Gives, for example, English_540x960. It ends up in test names, where gtest accepts only letters,
// digits and underscores, as well as in the data directory and the screenshot files.
std::string Name(const Look& l) {
    return std::string(l.language) + "_" + std::to_string(l.w) + "x" + std::to_string(l.h);
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: a button
// ending at y 900 is clear of a banner starting there.
bool Overlap(const RectF& a, const RectF& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Builds the whole start scene for one look on its own data directory, with a loopback server
// answering the country lookup. Tests reach screens by tapping objects found by name, and the
// helpers turn elements and the board into window rectangles to compare with the banner.
class AdScreensTest : public ::testing::TestWithParam<Look> {
protected:
    // The process id and the look in the directory name keep cases that run at the same time
    // apart.
    AdScreensTest()
        : server(testsupport::LoopbackServer::Reply(200, "198.51.100.4<br>DE<br>")),
          dataDir(std::filesystem::temp_directory_path() /
                  ("glimmet-adscreens-" + std::to_string(::getpid()) + "-" + Name(GetParam()))) {
        std::filesystem::remove_all(dataDir);
        // Set before the runner and the scene exist, so that no lookup can start with another
        // address.
        setenv("GLIMMET_LOCATION_SERVICE_1", server.Base().c_str(), 1);
        HeadlessConfig config;
        config.screenWidth = GetParam().w;
        config.screenHeight = GetParam().h;
        config.installers = {InstallPhysics(), InstallSilentAudio(), InstallGameServices(dataDir),
                             platform::ads::InstallSandboxAds()};
        runner = std::make_unique<HeadlessRunner>(config);
        // A runner without a renderer has no textures to offer, and the scene is then built with
        // null.
        BuildStartScene(runner->GetEngine(),
                        runner->GetRenderer() ? &runner->GetRenderer()->Textures() : nullptr);
        platform::LocalizationManager::SetCurrentLanguage(GetParam().language);
        runner->Run(3);
    }
    ~AdScreensTest() override {
        // The runner goes first, because its game services work on the directory removed below.
        // The error code keeps that removal from throwing out of a destructor.
        runner.reset();
        setenv("GLIMMET_LOCATION_SERVICE_1", "http://127.0.0.1:9", 1);
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    Engine& E() { return runner->GetEngine(); }
    SandboxAdNetwork& Network() {
        // Relies on the sandbox installer from the constructor: with another network or none, the
        // cast gives null and must not be dereferenced.
        return *dynamic_cast<SandboxAdNetwork*>(platform::ads::AdNetwork::Current());
    }
    // A null parent searches the whole scene. A miss records a failure but still returns null, so
    // the result has to be checked before use, as Tap does.
    Object* Find(Object* parent, const char* name) {
        Object* o = parent ? parent->FindChild(name) : E().FindObject(name);
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    Vec2 ScreenOf(Object* o) {
        auto* element = o->GetComponent<UiElement>();
        Canvas* canvas = element ? Canvas::Of(*element) : nullptr;
        if (!canvas) return {};
        // Goes from world position to the canvas's own coordinates and from there to window
        // pixels, which is what the pointer calls take.
        return canvas->CanvasToScreen(canvas->Owner().InverseTransformPoint(o->Position().XY()));
    }
    void Tap(Object* o) {
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_NE(o, nullptr);
        ASSERT_TRUE(o->ActiveInHierarchy()) << o->Name();
        const Vec2 at = ScreenOf(o);
        // Press and release fall in different frames at the same point, so the button sees a hold
        // and then a release. Two more frames let the effects of the press settle.
        runner->PointerDown(at);
        runner->Step();
        runner->PointerUp(at);
        runner->Run(2);
    }
    bool RunUntil(const std::function<bool()>& done, int frames = 3600) {
        for (int i = 0; i < frames && !done(); ++i) {
            runner->Step();
            // The server's reply needs real time, which fast headless frames hardly use. The
            // default 3600 frames contain 450 of these pauses, at least 90 ms in all.
            if (i % 8 == 0) ::usleep(200);
        }
        return done();
    }
    void Shot(const char* screen) {
        const char* dir = std::getenv("GLIMMET_SCREENSHOT_DIR");
        if (!dir || !*dir) return;
        // These extra frames run only when screenshots are wanted, so a test must do its own
        // waiting and not count on Shot for it.
        runner->Run(24); // windows grow into place within 0.15 s, guarded ones are live at 0.35 s
        const auto path =
            std::filesystem::path(dir) / (std::string(screen) + "_" + Name(GetParam()) + ".png");
        EXPECT_TRUE(runner->Screenshot(path)) << path;
    }
    std::string TextOf(Object* o) { return o->GetComponent<Text>()->GetText(); }
    static std::string Term(const char* t) { return platform::LocalizationManager::Translate(t); }

    /// The screen rectangles of the shown buttons of the game and of the board in play.
    std::vector<RectF> KeepClear() {
        std::vector<RectF> out;
        // Takes the extremes of n points, at least one, so neither their order nor a flipped y
        // axis matters: (10, 50) and (40, 20) give x 10, y 20, 30 wide and 30 high.
        auto bounds = [](const Vec2* c, int n) {
            float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
            for (int i = 1; i < n; ++i) {
                x0 = std::min(x0, c[i].x), x1 = std::max(x1, c[i].x);
                y0 = std::min(y0, c[i].y), y1 = std::max(y1, c[i].y);
            }
            return RectF{x0, y0, x1 - x0, y1 - y0};
        };
        for (Selectable* s : E().FindAll<Selectable>()) {
            const Canvas* canvas = Canvas::Of(*s);
            // Leaves out whatever is drawn on the ad layer or above it; those controls are not the
            // game's to keep clear.
            if (!canvas || canvas->sortingOrder >= SandboxAdNetwork::kCanvasOrder) continue;
            Vec2 c[4];
            canvas->ElementCorners(*s, c);
            for (Vec2& p : c)
                p = canvas->CanvasToScreen(p);
            out.push_back(bounds(c, 4));
        }
        // The board is a sprite in the world and not a canvas element, so it is mapped by the main
        // camera. Its position is taken as its centre, and two opposite corners are enough for the
        // rectangle.
        Object* board = E().FindObject("Board Panel");
        if (board && board->ActiveInHierarchy()) {
            const Vec2 size = board->GetComponent<SpriteRenderer>()->DrawSize();
            const Vec2 p = board->Position().XY();
            Vec2 c[2] = {Camera::Main()->WorldToScreen({p.x - size.x / 2, p.y - size.y / 2}),
                         Camera::Main()->WorldToScreen({p.x + size.x / 2, p.y + size.y / 2})};
            out.push_back(bounds(c, 2));
        }
        return out;
    }
    void ExpectBannerClear(const char* where) {
        const RectF banner = Network().BannerRect();
        // Without a banner the overlap checks below would prove nothing.
        ASSERT_GT(banner.h, 0) << where << ": no banner";
        // Window y grows downwards, so the banner's lower edge must equal the window height, 960
        // in a 540 x 960 window.
        EXPECT_EQ(banner.y + banner.h, static_cast<float>(GetParam().h)) << where;
        for (const RectF& r : KeepClear())
            EXPECT_FALSE(Overlap(banner, r))
                << where << ": banner " << banner.y << "+" << banner.h << " covers " << r.x << ","
                << r.y << " " << r.w << "x" << r.h;
    }

    // Members are built in this order, so the server is already running when the constructor body
    // asks for its address.
    testsupport::LoopbackServer server;
    std::filesystem::path dataDir;
    std::unique_ptr<HeadlessRunner> runner;
};

// One long path in which each step needs the one before: the answer given in the consent window
// starts the ads, which then allow the interstitial and the banner.
TEST_P(AdScreensTest, ConsentFromThePrivacyPanelThenTheTestInterstitialAndTheBanner) {
    MyAds& ads = *MyAds::Instance;
    ASSERT_TRUE(
        RunUntil([&] { return ads.NoticeStatus() == MyAds::trackingStatuses::FetchingUI; }));
    Object* window = ads.GDPRWindow.Get();
    EXPECT_FALSE(window->ActiveInHierarchy()); // nobody is asked during start-up

    Tap(Find(Find(nullptr, "MenuMain"), "Privacy"));
    Shot("privacy_window");
    Tap(Find(Find(nullptr, "MenuPrivacy"), "AdSettings"));
    Object* panel = Find(nullptr, "MenuPrivacyADs");
    ASSERT_TRUE(panel->ActiveInHierarchy());
    EXPECT_EQ(TextOf(Find(panel, "Notice")), Term("(privacy) FetchingSettings"));
    EXPECT_TRUE(ads.TrackingSettingsUIButton->interactable);

    Tap(Find(panel, "Change"));
    ASSERT_TRUE(window->ActiveInHierarchy());
    // Only the first ten bytes are compared, enough to tell the term and its language. In UTF-8
    // that is about five Russian letters.
    EXPECT_EQ(TextOf(Find(window, "Question")).substr(0, 10), Term("Consent/Text").substr(0, 10));
    Shot("consent");

    runner->Run(22); // it came up by itself: its buttons take presses after 0.35 s
    Tap(Find(window, "Yes"));
    EXPECT_FALSE(window->ActiveInHierarchy());
    EXPECT_EQ(engine::Prefs::GetInt(MySource::TrackingKey), MySource::TrackingValueEnabled);
    runner->Run(2);
    ASSERT_TRUE(ads.IsInitialized());
    EXPECT_EQ(TextOf(Find(panel, "Notice")), Term("(privacy) Enabled"));
    Shot("privacy_panel");

    // Past the pacing threshold, with the interstitial loaded by now.
    runner->Run(30);
    ads.CntInterstitial(10);
    ads.ShowInterstitial(nullptr);
    runner->Run(2);
    ASSERT_TRUE(Network().FullScreenAdShowing());
    Object* sandbox = Find(nullptr, "AdSandbox");
    // The shade must cover the window exactly, so its size is compared in window pixels, such as
    // 1280 x 720.
    EXPECT_EQ(Find(sandbox, "Shade")->GetComponent<UiElement>()->size,
              (Vec2{static_cast<float>(GetParam().w), static_cast<float>(GetParam().h)}));
    Shot("interstitial");
    runner->Run(22); // the ad's Close takes presses after 0.35 s
    Tap(Find(sandbox, "Close"));
    EXPECT_FALSE(Network().FullScreenAdShowing());

    // The banner in play, and over the level pages that leaving a level shows.
    GodScript& god = *GodScript::Instance;
    god.PlayLevel(god.GetLevel(1), false);
    ads.ShowBanner();
    runner->Run(90);
    ExpectBannerClear("in play");
    Shot("banner_play");
    // The banner is not asked for again: it stays up from play, and the buttons to keep clear are
    // gathered anew for this window.
    god.ShowWindow(god.MenuSelectLevel.Get());
    runner->Run(2);
    ExpectBannerClear("level pages");
    Shot("banner_pages");
}

// Both languages at a tall and a wide window, four cases in all, since text length and window
// shape can each move what the banner must not cover.
INSTANTIATE_TEST_SUITE_P(Looks, AdScreensTest,
                         ::testing::Values(Look{"English", 540, 960}, Look{"Russian", 540, 960},
                                           Look{"English", 1280, 720}, Look{"Russian", 1280, 720}),
                         [](const auto& info) { return Name(info.param); });

} // namespace
