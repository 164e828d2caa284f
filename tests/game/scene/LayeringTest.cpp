// What draws over what, on real frames of the start scene: items only inside the board's frame,
// and a window that nothing of the board shows through.
#include "engine/backend/HeadlessRunner.h"
#include "engine/backend/Installers.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/board/Fruit.h"
#include "game/board/GlimmetScript.h"
#include "game/levels/GodScript.h"
#include "game/levels/Map.h"
#include "game/scene/BoardScene.h"
#include "game/scene/GameServices.h"
#include "game/scene/StartScene.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class LayeringTest : public ::testing::Test {
protected:
    LayeringTest()
        : dataDir(std::filesystem::temp_directory_path() /
                  ("glimmet-layers-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dataDir);
        engine::HeadlessConfig config;
        config.installers = {engine::InstallPhysics(), engine::InstallSilentAudio(),
                             InstallGameServices(dataDir)};
        runner = std::make_unique<engine::HeadlessRunner>(config);
        BuildStartScene(runner->GetEngine(), &runner->GetRenderer()->Textures());
        runner->Run(6); // the loading screen covers everything up to the sixth frame
    }
    ~LayeringTest() override {
        runner.reset();
        std::filesystem::remove_all(dataDir);
    }
    void PlayLevelTwo() {
        Map& two = GodScript::Instance->Levels()[1];
        two.Locked = false;
        GodScript::Instance->PlayLevel(&two, false);
    }
    engine::Image Frame() {
        runner->GetRenderer()->RenderFrame();
        return runner->GetRenderer()->ReadPixels();
    }
    /// Pixels that differ between two frames inside a screen rectangle.
    static int Differences(const engine::Image& a, const engine::Image& b, int x0, int y0, int x1,
                           int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += !(a.At(x, y) == b.At(x, y));
        return n;
    }
    std::filesystem::path dataDir;
    std::unique_ptr<engine::HeadlessRunner> runner;
};

TEST_F(LayeringTest, ItemsFallingInShowOnlyInsideTheBoardsFrame) {
    PlayLevelTwo();
    runner->Run(2); // a fresh board: every item starts above its row and falls
    const float frameTopY = BoardLayout::kParentY + BoardLayout::RestLocalY(3) + 2.45f;
    const engine::Vec2 top = engine::Camera::Main()->WorldToScreen({0, frameTopY});
    int itemsAbove = 0;
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 7; ++y)
            itemsAbove += Fruit::FruitMap[x][y]->Owner().Position().y > frameTopY + 0.4f;
    ASSERT_GT(itemsAbove, 7) << "the moment is one with items above the frame";
    const engine::Image falling = Frame();
    runner->Run(150);
    const engine::Image settled = Frame();
    // Between the top panel and the frame only the sky: the same with or without items there.
    const int from = 340, to = static_cast<int>(top.y) - 8;
    ASSERT_LT(from, to);
    EXPECT_EQ(Differences(falling, settled, 60, from, 1020, to), 0);
}

TEST_F(LayeringTest, NothingOfABlastingBoardShowsThroughThePauseWindow) {
    PlayLevelTwo();
    runner->Run(150);
    GlimmetScript& board = *GlimmetScript::Instance;
    board.Pause(true);
    runner->Run(2);
    const engine::Image calm = Frame();
    board.Pause(false);
    runner->Run(1);

    // A bomb on a row of one colour, released: blasts, pop-ups and a booster banner.
    const int colour = Fruit::FruitMap[0][0]->ColorId;
    for (int x = 0; x < 7; ++x)
        Fruit::FruitMap[x][0]->ColorId = colour;
    Fruit::FruitMap[3][0]->ItemType = boosterItemTypes::Bomb;
    auto at = [](int x) {
        return engine::Camera::Main()->WorldToScreen(
            Fruit::FruitMap[x][0]->Owner().Position().XY());
    };
    runner->PointerDown(at(0));
    runner->Step();
    for (int x = 0; x < 7; ++x) {
        runner->PointerMove(at(x));
        runner->Step();
    }
    const engine::Vec2 last = at(6);
    runner->PointerUp(last);
    runner->Run(3);
    board.Pause(true);
    runner->Run(2);
    const engine::Image busy = Frame();
    ASSERT_GT(Differences(calm, busy, 0, 0, 1080, 1920), 1000) << "the board did change";
    // The pause panel is 800 x 800 design pixels in the middle of the screen; inside its
    // rounded corners it is the same over a calm and over a blasting board.
    EXPECT_EQ(Differences(calm, busy, 220, 640, 860, 1280), 0);
}

} // namespace
