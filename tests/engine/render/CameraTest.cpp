/*
 * Checks the mapping between screen pixels and world units, first on a bare OrthoView and then
 * through a Camera in an engine. Pixels count from the top left with y down, while world y points
 * up. The scale comes from the height alone: screen height over twice the half height gives pixels
 * per unit, and the width just decides how much shows at the sides. The Camera test builds up one
 * scene, so its later checks rest on the position and size set before them.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(OrthoViewTest, ScreenAndWorldRoundTripAndMeetAtTheEdges) {
    struct Case {
        Vec2 center;
        float halfHeight;
        int w, h;
    };
    const Case cases[] = {{{0, 0}, 5, 1080, 1920},    {{3.5f, -2}, 5, 540, 960},
                          {{-10, 7}, 0.5f, 200, 100}, {{0, 0}, 12, 1920, 1080},
                          {{1, 1}, 5, 1440, 3200},    {{0.25f, 100}, 3, 1, 1}};
    const Vec2 points[] = {{0, 0}, {17, 33}, {539.5f, 960}, {-40, 2000}, {1080, 1920}};
    for (const Case& c : cases) {
        const OrthoView v{c.center, c.halfHeight, c.w, c.h};
        const float aspect = float(c.w) / float(c.h);
        // Float error grows with the coordinates, so the tolerance does too: centre (0.25, 100)
        // with half height 3 gives 1e-4 * 104.25, about 0.01.
        const float tol =
            1e-4f * (1 + std::fabs(c.center.x) + std::fabs(c.center.y) + c.halfHeight);
        // The screen's centre is the camera's position; its top-left and bottom-right corners are
        // halfHeight up and down and halfHeight * aspect to the sides.
        const Vec2 mid = v.ScreenToWorld({c.w * 0.5f, c.h * 0.5f});
        EXPECT_NEAR(mid.x, c.center.x, tol);
        EXPECT_NEAR(mid.y, c.center.y, tol);
        const Vec2 tl = v.ScreenToWorld({0, 0});
        EXPECT_NEAR(tl.x, c.center.x - c.halfHeight * aspect, tol);
        EXPECT_NEAR(tl.y, c.center.y + c.halfHeight, tol);
        const Vec2 br = v.ScreenToWorld({float(c.w), float(c.h)});
        EXPECT_NEAR(br.x, c.center.x + c.halfHeight * aspect, tol);
        EXPECT_NEAR(br.y, c.center.y - c.halfHeight, tol);
        // Points off the screen, such as (-40, 2000), must survive as well, so neither direction
        // may clamp.
        for (const Vec2 p : points) {
            const Vec2 back = v.WorldToScreen(v.ScreenToWorld(p));
            EXPECT_NEAR(back.x, p.x, 1e-2f) << c.w << "x" << c.h << " h " << c.halfHeight;
            EXPECT_NEAR(back.y, p.y, 1e-2f) << c.w << "x" << c.h << " h " << c.halfHeight;
        }
    }
}

TEST(OrthoViewTest, DegenerateViewsMapToTheCentreWithoutNaN) {
    // Zero half height, zero screen height and negative half height: the scale is 0 and the way
    // back to the world must not divide by it.
    for (const OrthoView v : {OrthoView{{2, 3}, 0, 100, 100}, OrthoView{{2, 3}, 5, 100, 0},
                              OrthoView{{2, 3}, -1, 100, 100}}) {
        EXPECT_EQ(v.PixelsPerUnit(), 0);
        EXPECT_EQ(v.ScreenToWorld({10, 10}), (Vec2{2, 3}));
        const Vec2 s = v.WorldToScreen({5, 5});
        EXPECT_FALSE(std::isnan(s.x) || std::isnan(s.y));
    }
}

TEST(CameraTest, MainIsTheFirstActiveMainCameraAndFollowsItsObjectAndTheScreen) {
    EngineConfig config;
    config.screenWidth = 100;
    config.screenHeight = 200;
    Engine engine(config);
    EXPECT_EQ(Camera::Main(), nullptr);
    auto* side = engine.CreateObject("side")->AddComponent<Camera>();
    side->isMain = false;
    EXPECT_EQ(Camera::Main(), side); // the only one
    auto* hidden = engine.CreateObject("hidden")->AddComponent<Camera>();
    // Inactive but older than the next camera, so Main has to pass over it.
    hidden->Owner().SetActive(false);
    auto* main = engine.CreateObject("main")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), main);

    main->Owner().SetPosition({4, -1});
    main->orthographicSize = 2; // 50 px per unit
    EXPECT_EQ(main->ScreenToWorld({50, 100}), (Vec2{4, -1}));
    // 50 px right of the centre is 1 unit and 100 px up is 2, so (4, -1) becomes (5, 1).
    EXPECT_EQ(main->ScreenToWorld({100, 0}), (Vec2{5, 1}));
    EXPECT_EQ(main->WorldToScreen({3, -3}), (Vec2{0, 200}));
    const Vec3 p = main->ScreenToWorldPoint({0, 0, 7});
    EXPECT_EQ(p, (Vec3{3, 1, 7}));
    engine.SetScreenSize(200, 200); // now 50 px per unit across a square screen
    EXPECT_EQ(main->ScreenToWorld({200, 0}), (Vec2{6, 1}));
}

} // namespace
