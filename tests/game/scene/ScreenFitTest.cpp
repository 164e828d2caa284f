// The board, the top panel and every button stay whole and apart on screens of any shape, and
// after the window is resized during a level; the banner's band stays free of them.
#include "engine/backend/HeadlessRunner.h"
#include "engine/backend/Installers.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/board/Fruit.h"
#include "game/board/GlimmetScript.h"
#include "game/levels/GodScript.h"
#include "game/levels/Map.h"
#include "game/scene/BoardScene.h"
#include "game/scene/GameServices.h"
#include "game/scene/ScreenScaling.h"
#include "game/scene/StartScene.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace engine;

namespace {

// Cells, panel parts and buttons are all turned into boxes of this one kind, so things laid out in
// world units and in canvas units can be compared directly.
struct Box {
    float x0, y0, x1, y1; // screen pixels, y down
    // Boxes whose edges reach into each other by slack pixels or less count as apart, which
    // absorbs rounding between neighbours. With slack 1, x spans of 0 to 10 and 9.5 to 20 do not
    // overlap, because 9.5 + 1 is not below 10.
    bool Overlaps(const Box& o, float slack) const {
        return x0 + slack < o.x1 && o.x0 + slack < x1 && y0 + slack < o.y1 && o.y0 + slack < y1;
    }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.x0 << ", " << b.y0 << ")-(" << b.x1 << ", " << b.y1 << ")";
}

// Runs the whole game headless at one screen size with its own data directory, and measures UI
// elements and board cells in screen pixels. Once constructed, the start scene is built and has
// run three frames.
class ScreenFit {
public:
    // The process id and the caller's name keep the directories of parallel test processes and of
    // different shapes apart.
    ScreenFit(int width, int height, const std::string& name)
        : _dataDir(std::filesystem::temp_directory_path() /
                   ("glimmet-fit-" + std::to_string(::getpid()) + "-" + name)) {
        // Must come before the services are installed on the directory, or data left by an earlier
        // run would be picked up by this one.
        std::filesystem::remove_all(_dataDir);
        HeadlessConfig config;
        config.screenWidth = width;
        config.screenHeight = height;
        config.installers = {InstallPhysics(), InstallSilentAudio(), InstallGameServices(_dataDir)};
        runner = std::make_unique<HeadlessRunner>(config);
        Renderer* renderer = runner->GetRenderer();
        // The runner may have no renderer; the scene is then built with a null texture argument,
        // and the board test stops at its own check.
        BuildStartScene(runner->GetEngine(), renderer ? &renderer->Textures() : nullptr);
        runner->Run(3);
    }
    ~ScreenFit() {
        // The runner goes first, so that the engine and its services are gone before their
        // directory is removed. The removal below takes an error code, so a failure there cannot
        // throw out of the destructor.
        runner.reset();
        std::error_code ec;
        std::filesystem::remove_all(_dataDir, ec);
    }

    Engine& E() { return runner->GetEngine(); }
    float Width() { return static_cast<float>(E().ScreenWidth()); }
    float Height() { return static_cast<float>(E().ScreenHeight()); }

    /// Level 2 (no tutorial over the board), left to settle.
    void PlayLevel() {
        Map* level = GodScript::Instance->GetLevel(2);
        // A new game starts with level 2 locked; clearing the flag directly saves winning level 1
        // first.
        level->Locked = false;
        GodScript::Instance->PlayLevel(level, false);
        runner->Run(120);
    }

    // Maps the element's four corners to the screen and takes the smallest upright box around
    // them. Using the minimum and maximum on both axes makes the order of the corners and the
    // direction of the canvas's y axis irrelevant.
    Box OfElement(const UiElement& element) {
        const Canvas* canvas = Canvas::Of(element);
        Vec2 q[4];
        canvas->ElementCorners(element, q);
        // Starts inside out, so the first corner replaces all four sides wherever it lies.
        Box b{1e9f, 1e9f, -1e9f, -1e9f};
        for (Vec2 c : q) {
            const Vec2 s = canvas->CanvasToScreen(c);
            b = {std::min(b.x0, s.x), std::min(b.y0, s.y), std::max(b.x1, s.x),
                 std::max(b.y1, s.y)};
        }
        return b;
    }
    // The cell is a square of kItemSize world units centred on the item, scaled by the main
    // camera; the size of the sprite itself plays no part. The camera is read at call time, so a
    // box taken before a resize no longer holds after it.
    Box OfCell(const Fruit& item) {
        const Camera* camera = Camera::Main();
        const Vec2 c = camera->WorldToScreen(item.Owner().Position().XY());
        const float half = BoardLayout::kItemSize * 0.5f * camera->View().PixelsPerUnit();
        return {c.x - half, c.y - half, c.x + half, c.y + half};
    }
    /// The screen y of the top of the banner's band.
    float BannerTop() {
        Object* content = E().FindObject("UI")->FindChild("Screen");
        const Canvas* canvas = E().FindObject("UI")->GetComponent<Canvas>();
        // The band is given in the units of the scaled content object, so its upper edge, y + h,
        // is multiplied by the content's y scale before the canvas turns it into pixels.
        const float k = content->LocalScale().y;
        return canvas->CanvasToScreen({0, (screen::kBannerBand.y + screen::kBannerBand.h) * k}).y;
    }
    // The slack forgives rounding at the frame: with the default, an edge at -0.4 is inside and
    // one at -0.6 is not.
    bool Inside(const Box& b, float slack = 0.5f) {
        return b.x0 >= -slack && b.y0 >= -slack && b.x1 <= Width() + slack &&
               b.y1 <= Height() + slack;
    }

    std::unique_ptr<HeadlessRunner> runner;

private:
    std::filesystem::path _dataDir;
};

// One case: the size to measure at and, if startWidth is not zero, the size the game starts with.
// WindowFitTest reads only the first pair.
struct Shape {
    int width, height;
    int startWidth = 0, startHeight = 0; // resized to width x height during the level
};

std::string NameOf(const Shape& s);
// GoogleTest finds this function by the parameter's type and uses it to show the shape in its
// output instead of raw bytes.
void PrintTo(const Shape& s, std::ostream* out) {
    *out << NameOf(s);
}

// Gives "1080x2340", or "1080x2340-from-1080x1920" for a resized case. The result also goes into
// the data directory's name and the test's name, so shapes in one list must differ in it.
std::string NameOf(const Shape& s) {
    std::string name = std::to_string(s.width) + "x" + std::to_string(s.height);
    if (s.startWidth)
        name += "-from-" + std::to_string(s.startWidth) + "x" + std::to_string(s.startHeight);
    return name;
}

// Width over height runs from 0.3 (300 x 1000) to about 2.44 (2640 x 1080), with 3:4 and 4:3 near
// the middle.
const Shape kShapes[] = {
    {720, 1280},  {1080, 2340}, {1440, 3200}, {1200, 1920}, {1536, 2048},
    {1920, 1080}, {300, 1000},  {1080, 2640}, {2640, 1080}, {2048, 1536},
};
// Each row gives the final size first and the starting size second.
const Shape kResizes[] = {
    {1080, 2340, 1080, 1920}, // a window made taller while playing
    {1920, 1080, 1080, 1920}, // turned to landscape while playing
};

// GoogleTest allows only letters, digits and underscores in these names, so the dashes from NameOf
// have to go.
std::string TestName(const ::testing::TestParamInfo<Shape>& info) {
    std::string name = NameOf(info.param);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// Two empty fixtures over one parameter type let each test have its own list of shapes; the
// resized ones go to the board test alone.
class BoardFitTest : public ::testing::TestWithParam<Shape> {};
class WindowFitTest : public ::testing::TestWithParam<Shape> {};

TEST_P(BoardFitTest, BoardAndPanelAreWholeVisibleAndApart) {
    const Shape shape = GetParam();
    ScreenFit fit(shape.startWidth ? shape.startWidth : shape.width,
                  shape.startHeight ? shape.startHeight : shape.height, NameOf(shape));
    ASSERT_NE(fit.runner->GetRenderer(), nullptr);
    fit.PlayLevel();
    if (shape.startWidth) {
        // The resize comes after the level has been set up at the old size, so the layout has to
        // follow while a board is already in place.
        fit.E().SetScreenSize(shape.width, shape.height);
        fit.runner->Run(2);
    }

    // The 49 cells: inside the frame, inside the world's part of it, clear of each other and
    // of the banner's band.
    const RectI clip = Camera::Main()->clip;
    std::vector<Box> cells;
    float boardTop = 1e9f;
    for (int x = 0; x < Fruit::dimensionX; ++x)
        for (int y = 0; y < Fruit::dimensionY; ++y) {
            const Fruit* item = Fruit::FruitMap[x][y].Get();
            // The assertion leaves the test at once, which keeps an empty cell from being
            // dereferenced below.
            ASSERT_NE(item, nullptr) << x << ", " << y;
            const Box b = fit.OfCell(*item);
            EXPECT_TRUE(fit.Inside(b)) << "cell " << x << ", " << y << " at " << b;
            EXPECT_TRUE(b.x0 >= clip.x - 0.5f && b.x1 <= clip.x + clip.w + 0.5f &&
                        b.y0 >= clip.y - 0.5f && b.y1 <= clip.y + clip.h + 0.5f)
                << "cell " << x << ", " << y << " outside the world's view";
            EXPECT_LE(b.y1, fit.BannerTop()) << "cell " << x << ", " << y << " in the banner band";
            // Compares only with the cells stored so far, so each pair is checked once.
            for (const Box& other : cells)
                EXPECT_FALSE(b.Overlaps(other, 1.0f)) << "cell " << x << ", " << y;
            boardTop = std::min(boardTop, b.y0);
            cells.push_back(b);
        }

    // The top panel: every shown part inside the frame and above the board.
    Object* panel = GodScript::Instance->PanelTop.Get();
    ASSERT_TRUE(panel->ActiveInHierarchy());
    int parts = 0;
    for (UiElement* element : fit.E().FindAll<UiElement>()) {
        // An element belongs to the panel if the panel is its owner or an ancestor at any depth,
        // so the walk climbs until it meets the panel or runs out of parents.
        bool inPanel = false;
        for (const Object* o = &element->Owner(); o && !inPanel; o = o->Parent())
            inPanel = o == panel;
        if (!inPanel || !element->IsActiveAndEnabled()) continue;
        const Box b = fit.OfElement(*element);
        ++parts;
        EXPECT_TRUE(fit.Inside(b)) << element->Owner().Name() << " at " << b;
        EXPECT_LE(b.y1, boardTop) << element->Owner().Name() << " reaches into the board";
    }
    // Without a minimum count, a panel in which no shown parts were found would pass with nothing
    // checked.
    EXPECT_GT(parts, 8);

    // What the camera draws: every item shows over its cell, not covered by the UI.
    Renderer& renderer = *fit.runner->GetRenderer();
    // Two images are taken that differ only in the sprites under the items' parent being switched
    // off for the second. No engine frame runs in between, so a changed pixel was one where an
    // item showed; anything drawn over the item would hide the change.
    renderer.RenderFrame();
    const Image with = renderer.ReadPixels();
    // The boxes are in screen pixels and index the images directly, so the sizes must agree.
    ASSERT_EQ(with.width, shape.width);
    ASSERT_EQ(with.height, shape.height);
    Object* fruits = GlimmetScript::Instance->ParentOfFruits.Get();
    for (SpriteRenderer* r : fit.E().FindAll<SpriteRenderer>())
        for (const Object* o = &r->Owner(); o; o = o->Parent())
            if (o == fruits) r->SetEnabled(false);
    renderer.RenderFrame();
    const Image without = renderer.ReadPixels();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // The middle half of the cell.
        const Box& b = cells[i];
        // A quarter is cut from each side to stay clear of the neighbours: a cell from 200 to 300
        // is sampled from 225 to 274.
        const float qx = (b.x1 - b.x0) * 0.25f, qy = (b.y1 - b.y0) * 0.25f;
        int total = 0, changed = 0;
        for (int y = int(b.y0 + qy); y < int(b.y1 - qy); ++y)
            for (int x = int(b.x0 + qx); x < int(b.x1 - qx); ++x) {
                // The earlier EXPECT checks do not stop the test, so a box partly off the screen
                // can still get here and must not be read outside the image.
                if (x < 0 || y < 0 || x >= with.width || y >= with.height) continue;
                const Rgba8 p = with.At(x, y), q = without.At(x, y);
                ++total;
                // The three colour differences together must exceed 24, so slight ones are
                // ignored: 8 + 8 + 8 does not count, 9 + 8 + 8 does.
                changed += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24;
            }
        EXPECT_GT(total, 0) << "cell " << i;
        // More than half of the sampled pixels must change: 50 of 100 fails, 51 passes.
        EXPECT_GT(changed * 2, total) << "cell " << i << " at " << b << " is not drawn";
    }
}

// Opens the windows one after another in a single session, starting a fresh list of buttons for
// each, since only buttons shown together can collide.
TEST_P(WindowFitTest, EveryWindowsButtonsAreWholeApartAndClearOfTheBanner) {
    const Shape shape = GetParam();
    // The suffix keeps this data directory apart from the one the board test uses for the same
    // shape.
    ScreenFit fit(shape.width, shape.height, NameOf(shape) + "-windows");
    GodScript& god = *GodScript::Instance;
    for (const Ref<Object>& window :
         {god.MenuMain, god.MenuSelectLevel, god.MenuSettings, god.MenuPrivacy, god.MenuPause,
          god.MenuWin, god.MenuGameOver}) {
        if (!window) continue;
        god.ShowWindow(window.Get());
        fit.runner->Run(1);
        std::vector<std::pair<std::string, Box>> buttons;
        // Looks at every active Selectable, not just the children of this window, so a button of
        // another window that is still showing is checked for overlap as well.
        for (Selectable* s : fit.E().FindAll<Selectable>()) {
            if (!s->IsActiveAndEnabled()) continue;
            const std::string name = window->Name() + "/" + s->Owner().Name();
            const Box b = fit.OfElement(*s);
            EXPECT_TRUE(fit.Inside(b)) << name << " at " << b;
            EXPECT_LE(b.y1, fit.BannerTop() + 0.5f) << name << " in the banner band";
            for (const auto& [otherName, other] : buttons)
                EXPECT_FALSE(b.Overlaps(other, 0.5f)) << name << " overlaps " << otherName;
            buttons.emplace_back(name, b);
        }
        // A window that showed no buttons would otherwise pass without a single check.
        EXPECT_FALSE(buttons.empty()) << window->Name();
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, BoardFitTest, ::testing::ValuesIn(kShapes), TestName);
INSTANTIATE_TEST_SUITE_P(Resized, BoardFitTest, ::testing::ValuesIn(kResizes), TestName);
INSTANTIATE_TEST_SUITE_P(Shapes, WindowFitTest, ::testing::ValuesIn(kShapes), TestName);

} // namespace
