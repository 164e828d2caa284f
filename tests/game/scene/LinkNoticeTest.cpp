// A link that cannot open says so: a short notice at the top of the screen, over no button.
#include "SceneFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/app/MyApp.h"
#include "game/app/MySource.h"
#include "platform/localization/LocalizationManager.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using Torvane::Main::App::MyApp;

struct Box {
    float x0, y0, x1, y1;
    // The comparisons are strict, so boxes that only share an edge do not overlap: with x spans 0
    // to 10 and 10 to 20, 10 < 10 fails.
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// The element's box on the screen (its corners mapped through its canvas).
Box OnScreen(const engine::UiElement& e) {
    const engine::Canvas* canvas = engine::Canvas::Of(e);
    // Starts inside out, so the first corner replaces all four sides and the box grows from there.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    // Takes all four corners because a turned element may have its extremes at either pair.
    for (const engine::Vec2 corner : {engine::Vec2{-0.5f, -0.5f}, engine::Vec2{0.5f, 0.5f},
                                      engine::Vec2{-0.5f, 0.5f}, engine::Vec2{0.5f, -0.5f}}) {
        const engine::Vec2 local{corner.x * e.size.x, corner.y * e.size.y};
        // Goes from the element's own space to the world, then into the canvas's space, and from
        // there to the screen.
        const engine::Vec2 p = canvas->CanvasToScreen(
            canvas->Owner().InverseTransformPoint(e.Owner().TransformPoint(local)));
        b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    }
    return b;
}

class LinkNoticeTest : public SceneTest {
protected:
    engine::Object* Notice() { return E().FindObject("LinkNotice"); }
    void Opens(bool ok) {
        // Captures the answer by value, since the opener is kept and called after this method has
        // returned.
        E().SetUrlOpener([ok](const std::string&) { return ok; });
    }
};

TEST_F(LinkNoticeTest, ALinkThatCannotOpenShowsTheNoticeForAMoment) {
    ASSERT_NE(Notice(), nullptr);
    Opens(true);
    God().MoreGames();
    Run(2);
    EXPECT_FALSE(Notice()->ActiveSelf()) << "an opened page says nothing";

    Opens(false);
    // Each way of opening starts with the notice gone, as the end of the previous round checks; a
    // leftover notice would otherwise pass for a new one.
    for (const auto& open :
         std::vector<std::function<void()>>{[&] { God().MoreGames(); }, [&] { God().Rate(); },
                                            [&] { MyApp::Instance()->ShowMoreGames(); }}) {
        open();
        Run(2);
        EXPECT_TRUE(Notice()->ActiveSelf());
        EXPECT_EQ(Notice()->FindChild("Text")->GetComponent<engine::Text>()->GetText(),
                  platform::LocalizationManager::Translate("Link/Failed"));
        // Waits the notice's full time at 60 frames a second, plus 5 spare frames for the rounding
        // down.
        Run(static_cast<int>(MyApp::kShareNoticeSeconds * 60) + 5);
        EXPECT_FALSE(Notice()->ActiveSelf());
    }
    EXPECT_EQ(E().OpenedUrls().back(), TorvaneSave::MySource::StoreLink());
}

TEST_F(LinkNoticeTest, TheNoticeCoversNoButtonOfTheMenuOrItsWindows) {
    Opens(false);
    God().MoreGames();
    Run(2);
    ASSERT_TRUE(Notice()->ActiveSelf());
    const Box notice = OnScreen(*Notice()->FindChild("Panel")->GetComponent<engine::UiElement>());
    // The null entry stands for the main menu with no window opened, so it has to come first.
    std::vector<engine::Object*> windows{nullptr};
    for (const auto& w : {God().MenuSettings, God().MenuPrivacy, God().MenuSelectLevel})
        if (w) windows.push_back(w.Get());
    for (engine::Object* window : windows) {
        if (window) God().ShowWindow(window);
        Run(20); // grown into place
        int buttons = 0;
        for (engine::Selectable* b : E().FindAll<engine::Selectable>()) {
            // Hidden or disabled controls cannot be covered, and one without a canvas has no
            // screen box to compare.
            if (!b->IsActiveAndEnabled() || !engine::Canvas::Of(*b)) continue;
            ++buttons;
            EXPECT_FALSE(OnScreen(*b).Overlaps(notice))
                << b->Owner().Name() << " in " << (window ? window->Name() : "the main menu");
        }
        // Without this count, a screen where no button was found would pass unchecked.
        EXPECT_GT(buttons, 1);
        Run(60); // the notice would hide: open again
        God().MoreGames();
        Run(2);
    }
}

} // namespace
