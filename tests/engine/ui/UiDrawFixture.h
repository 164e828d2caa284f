#pragma once
// The canvas drawn by the offscreen renderer at a tenth of the design, for the tests of what UI
// elements draw.
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"

#include <gtest/gtest.h>
#include <memory>

namespace engine::ui_draw {

constexpr Rgba8 kBackground{10, 20, 30, 255};
constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};

/// A tenth of the design: 108 x 192 screen pixels, so one screen pixel is 10 canvas pixels.
class UiDrawTest : public ::testing::Test {
protected:
    UiDrawTest() : engine(Config()) {
        renderer = Renderer::CreateOffscreen(engine);
        auto* camera = engine.CreateObject("camera")->AddComponent<Camera>();
        camera->backgroundColor = Color::FromRgba8(kBackground.r, kBackground.g, kBackground.b);
        canvas = engine.CreateObject("Canvas")->AddComponent<Canvas>();
    }
    static EngineConfig Config() {
        EngineConfig c;
        c.screenWidth = 108;
        c.screenHeight = 192;
        return c;
    }
    UiImage* Image(Vec2 position, Vec2 size, Color color) {
        Object* o = engine.CreateObject("image", &canvas->Owner());
        o->SetLocalPosition(position);
        auto* img = o->AddComponent<UiImage>();
        img->size = size;
        img->color = color;
        return img;
    }
    engine::Image Frame() {
        renderer->RenderFrame();
        return renderer->ReadPixels();
    }

    Engine engine;
    std::unique_ptr<Renderer> renderer;
    Canvas* canvas = nullptr;
};

} // namespace engine::ui_draw
