#pragma once
// An engine with a small offscreen renderer and a main camera at the origin: 200 x 100 pixels,
// orthographic size 5, so 10 pixels per world unit and the origin at pixel (100, 50).
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

#include <gtest/gtest.h>
#include <memory>

namespace engine::test {

inline Image Solid(int w, int h, Rgba8 c) {
    return Image(w, h, PackRgba(c));
}

class RenderFixture : public ::testing::Test {
protected:
    static constexpr Rgba8 kBackground{10, 20, 30, 255};

    RenderFixture() : engine(MakeConfig()) {
        renderer = Renderer::CreateOffscreen(engine);
        camera = engine.CreateObject("camera")->AddComponent<Camera>();
        camera->backgroundColor = Color::FromRgba8(kBackground.r, kBackground.g, kBackground.b);
    }
    static EngineConfig MakeConfig() {
        EngineConfig c;
        c.screenWidth = 200;
        c.screenHeight = 100;
        return c;
    }
    /// A sprite renderer on a new object: a solid square of `worldSize` units.
    SpriteRenderer* AddSquare(Vec2 position, Rgba8 colour, float worldSize = 2.0f) {
        Object* o = engine.CreateObject("square");
        o->SetPosition(position);
        auto* sr = o->AddComponent<SpriteRenderer>();
        sr->sprite = renderer->Textures().AddSprite(Solid(8, 8, colour), "square", 8 / worldSize);
        return sr;
    }
    Image Frame() {
        renderer->RenderFrame();
        return renderer->ReadPixels();
    }

    Engine engine;
    std::unique_ptr<Renderer> renderer;
    Camera* camera = nullptr;
};

} // namespace engine::test
