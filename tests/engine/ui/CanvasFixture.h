#pragma once
// A canvas on a 1080 x 2340 screen with taps through the engine's input, for the tests of what
// the canvas and its controls do with presses.
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

namespace engine::ui_press {

/// A canvas on a 1080 x 2340 screen (bars of 210 px above and below the design).
class CanvasTest : public ::testing::Test {
protected:
    CanvasTest() : engine(Config()) {
        canvas = engine.CreateObject("Canvas")->AddComponent<Canvas>();
    }
    static EngineConfig Config() {
        EngineConfig c;
        c.screenWidth = 1080;
        c.screenHeight = 2340;
        return c;
    }
    /// Screen pixel of a canvas point.
    Vec2 At(Vec2 canvasPoint) const { return canvas->CanvasToScreen(canvasPoint); }

    template <class T>
    T* Element(const char* name, Vec2 position, Vec2 size, Object* parent = nullptr) {
        Object* o = engine.CreateObject(name, parent ? parent : &canvas->Owner());
        o->SetLocalPosition(position);
        T* e = o->AddComponent<T>();
        e->size = size;
        return e;
    }
    Button* CountingButton(const char* name, Vec2 position, Vec2 size, int& clicks,
                           Object* parent = nullptr) {
        auto* b = Element<Button>(name, position, size, parent);
        b->AddListener([&clicks] { ++clicks; });
        return b;
    }
    void Tap(Vec2 down, Vec2 up) {
        engine.GetInput().QueuePointerDown(down);
        engine.StepFrame(1.0 / 60);
        engine.GetInput().QueuePointerMove(up);
        engine.StepFrame(1.0 / 60);
        engine.GetInput().QueuePointerUp(up);
        engine.StepFrame(1.0 / 60);
    }
    void Tap(Vec2 at) { Tap(at, at); }

    Engine engine;
    Canvas* canvas = nullptr;
};

} // namespace engine::ui_press
