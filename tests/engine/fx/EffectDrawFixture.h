#pragma once
// Sprite effects and particles drawn by the offscreen renderer: a camera over a 200 x 200 frame
// and one sprite, for the tests of what effects draw.
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace engine::effect_draw {

constexpr Rgba8 kBackground{10, 20, 30, 255};

/// 200 x 200 pixels, 20 pixels per world unit, the origin at pixel (100, 100). The sprite is a
/// 4 x 4 unit square (pixels 60..140) of warm grey with a darker ring, so that looks show.
class EffectDrawTest : public ::testing::Test {
protected:
    EffectDrawTest() : engine(Config()) {
        renderer = Renderer::CreateOffscreen(engine);
        auto* camera = engine.CreateObject("camera")->AddComponent<Camera>();
        camera->backgroundColor = Color::FromRgba8(kBackground.r, kBackground.g, kBackground.b);
        camera->orthographicSize = 5;
        Image picture(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int d = std::abs(x - 16) + std::abs(y - 16);
                picture.Set(x, y,
                            d > 10 && d < 14 ? Rgba8{90, 70, 50, 255} : Rgba8{170, 140, 110, 255});
            }
        object = engine.CreateObject("item");
        sprite = object->AddComponent<SpriteRenderer>();
        sprite->sprite = renderer->Textures().AddSprite(picture, "item", 8);
        engine.StepFrame(0.25); // effects that move with time are a quarter second in
    }
    static EngineConfig Config() {
        EngineConfig c;
        c.screenWidth = 200;
        c.screenHeight = 200;
        return c;
    }
    Image Frame() {
        renderer->RenderFrame();
        return renderer->ReadPixels();
    }
    static int Differing(const Image& a, const Image& b) {
        int n = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                n += a.At(x, y) != b.At(x, y);
        return n;
    }
    struct Mean {
        double r = 0, g = 0, b = 0;
        int n = 0;
    };
    /// Mean colour over a square of pixels [x0, x1) x [y0, y1).
    static Mean MeanOf(const Image& img, int x0, int y0, int x1, int y1) {
        Mean m;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++m.n) {
                m.r += img.At(x, y).r, m.g += img.At(x, y).g, m.b += img.At(x, y).b;
            }
        m.r /= m.n, m.g /= m.n, m.b /= m.n;
        return m;
    }
    static int NotBackground(const Image& img, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += img.At(x, y) != kBackground;
        return n;
    }

    Engine engine;
    std::unique_ptr<Renderer> renderer;
    Object* object = nullptr;
    SpriteRenderer* sprite = nullptr;
};

} // namespace engine::effect_draw
