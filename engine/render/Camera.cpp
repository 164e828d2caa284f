#include "engine/render/Camera.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
/// The engine's created cameras in execution order, so that Main() looks at a few, not at
/// every component of the scene.
struct Cameras {
    std::vector<Camera*> list;
};

bool RunsBefore(const Camera* a, const Camera* b) {
    const int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
    return oa != ob ? oa < ob : a->CreationIndex() < b->CreationIndex();
}
} // namespace

void Camera::OnCreate() {
    auto& list = Host().State<Cameras>().list;
    list.insert(std::upper_bound(list.begin(), list.end(), this, RunsBefore), this);
}

void Camera::OnDestroy() {
    auto& list = Host().State<Cameras>().list;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Camera* Camera::Main() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : e->State<Cameras>().list) {
        if (!c->IsActiveAndEnabled()) continue;
        if (c->isMain) return c;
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
