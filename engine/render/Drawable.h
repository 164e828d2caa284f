#pragma once
// Base of every component that draws: while it is active and enabled, the renderer calls
// Submit once for each frame it draws. Ties in the draw order go by creation order.
#include "engine/core/Component.h"
#include "engine/render/DrawList.h"

namespace engine {

class Drawable : public Component {
public:
    /// Adds this frame's commands. Called during the render pass: do not create or destroy
    /// objects here.
    virtual void Submit(DrawList& list) = 0;
};

} // namespace engine
