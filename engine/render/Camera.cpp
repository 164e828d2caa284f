/*
 * Picks the main camera and builds its view afresh on each call, so a moved camera or resized
 * screen shows at once.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"

namespace engine {

Camera* Camera::Main() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : e->FindAll<Camera>()) {
        if (c->isMain) return c;
        // Remembered as the fallback for when no camera has isMain.
        if (!first) first = c;
    }
    return first;
}

OrthoView Camera::View() const {
    OrthoView v;
    v.center = Owner().Position().XY();
    v.halfHeight = orthographicSize;
    v.screenWidth = Host().ScreenWidth();
    v.screenHeight = Host().ScreenHeight();
    return v;
}

} // namespace engine
