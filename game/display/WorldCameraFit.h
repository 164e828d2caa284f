#pragma once
// Fits the world camera to a scaled UI content object, so that the world under the UI grows and
// shrinks with it: one world unit stays `DesignPixelsPerUnit` pixels of the content, the world
// origin sits on the content's origin (the content is centred on its canvas), and the world
// shows only inside the content's design area.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/display/ScreenResolution.h"

namespace engine {
class Camera;
class Object;
} // namespace engine

class WorldCameraFit : public engine::Component {
public:
    engine::Ref<engine::Camera> Camera;
    /// An object under a Canvas, scaled by a ScreenResolution.
    engine::Ref<engine::Object> Content;
    /// 1920 design pixels over the camera's design height of 10 units.
    float DesignPixelsPerUnit = 192.0f;

    /// Every frame, after the content's scale is set.
    int ExecutionOrder() const override { return ScreenResolution::kExecutionOrder + 1; }

protected:
    void OnFirstFrame() override { Fit(); }
    void OnFrame() override { Fit(); }

private:
    void Fit();
};
