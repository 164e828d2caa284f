// Headless pictures reach the screen's last column and row at every size: the backgrounds cover
// the whole screen, so the edge looks like its neighbour and never like the clear colour.
#include "engine/backend/HeadlessRunner.h"
#include "engine/backend/Installers.h"
#include "engine/render/Renderer.h"
#include "game/levels/GodScript.h"
#include "game/levels/Map.h"
#include "game/scene/GameServices.h"
#include "game/scene/StartScene.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// Pixels of the last column and row that differ clearly from the one next to them.
int EdgeOutliers(const engine::Image& img) {
    auto apart = [](engine::Rgba8 p, engine::Rgba8 q) {
        return std::abs(p.r - q.r) > 40 || std::abs(p.g - q.g) > 40 || std::abs(p.b - q.b) > 40;
    };
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        n += apart(img.At(img.width - 1, y), img.At(img.width - 2, y));
    for (int x = 0; x < img.width; ++x)
        n += apart(img.At(x, img.height - 1), img.At(x, img.height - 2));
    return n;
}

TEST(ScreenEdgeTest, TheLastColumnAndRowAreDrawnAtEverySize) {
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("glimmet-edges-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    {
        engine::HeadlessConfig config;
        config.installers = {engine::InstallPhysics(), engine::InstallSilentAudio(),
                             InstallGameServices(dataDir)};
        engine::HeadlessRunner runner(config);
        ASSERT_NE(runner.GetRenderer(), nullptr);
        BuildStartScene(runner.GetEngine(), &runner.GetRenderer()->Textures());
        runner.Run(6); // the loading screen goes on the sixth frame
        const struct {
            int w, h;
        } sizes[] = {{720, 1280},  {1200, 1920}, {1920, 1080}, {2560, 1600}, {750, 1334},
                     {1170, 2532}, {1440, 3200}, {1080, 1920}, {1080, 2340}};
        auto checkAll = [&](const char* screen) {
            for (const auto& s : sizes) {
                runner.GetEngine().SetScreenSize(s.w, s.h);
                runner.Run(2); // fitted to the new size
                runner.GetRenderer()->RenderFrame();
                const engine::Image img = runner.GetRenderer()->ReadPixels();
                ASSERT_EQ(img.width, s.w);
                ASSERT_EQ(img.height, s.h);
                // A few pixels may be an edge of the picture itself; a missing line is all.
                EXPECT_LT(EdgeOutliers(img), (s.w + s.h) / 50)
                    << screen << " at " << s.w << " x " << s.h;
            }
        };
        checkAll("the main menu");
        Map& one = GodScript::Instance->Levels()[0];
        GodScript::Instance->PlayLevel(&one, false);
        runner.Run(30);
        checkAll("a level");
    }
    std::filesystem::remove_all(dataDir);
}

} // namespace
