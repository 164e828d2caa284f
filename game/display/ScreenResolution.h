#pragma once
// Gives a list of screen objects one uniform scale for the shape of the actual screen, against
// a portrait design of InternalXWidth x InternalYHeigth: shrunk on taller screens, enlarged on
// wider ones, each only when allowed and within the bounds.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <cstdint>
#include <vector>

namespace engine {
class Object;
}

class ScreenResolution : public engine::Component {
public:
    bool RealTimeScale = false; ///< recompute on every frame (a window being resized)
    std::int32_t InternalXWidth = 1080;
    std::int32_t InternalYHeigth = 1920;
    bool ScaleNarrowing = false; ///< allow shrinking on screens taller than the design
    float MinNarrowing = 0.0f;   ///< smallest factor, applied to every factor (1 included)
    bool ScaleWidening = false;  ///< allow enlarging on screens wider than the design
    float MaxWidening = 100.0f;  ///< largest factor, applied after MinNarrowing
    std::vector<engine::Ref<engine::Object>> Screens;

    /// Before the components that read the screens' scale (the world camera's fit).
    static constexpr int kExecutionOrder = -200;
    int ExecutionOrder() const override { return kExecutionOrder; }

protected:
    void OnFirstFrame() override { ScaleScreens(); }
    void OnFrame() override {
        if (RealTimeScale) ScaleScreens();
    }

private:
    void ScaleScreens();
};
