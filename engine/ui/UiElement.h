#pragma once
// Base of the UI components: a rectangle in canvas pixels (1080 x 1920 design space, y up,
// origin at the canvas centre) placed by the object's transform, centred on its position.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class UiElement : public Component {
public:
    Vec2 size{100, 100};
    /// Whether presses stop at this element (buttons, toggles, and images that block input).
    bool raycastTarget = false;
    /// Drawn above elements with a lower order; equal orders draw in tree order.
    int sortingOrder = 0;
};

} // namespace engine
