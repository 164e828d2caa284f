/*
 * Scene objects form a tree in which active state and transforms flow from parent to child. Active
 * state is pushed down at once, and the engine is then told to refresh the components' hooks.
 * World transforms are lazy: a setter stores the local value and marks the subtree dirty, and
 * ComputeWorld later rebuilds the cache from the parent's. World-space setters convert to local
 * values and go through the local ones.
 */
#include "engine/core/Object.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace engine {

Object::~Object() = default;

void Object::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    // The flags of the whole subtree must be settled before the engine refreshes hooks by them.
    UpdateActiveInHierarchy();
    _engine->RefreshTree(this);
}

void Object::UpdateActiveInHierarchy() {
    const bool active = _activeSelf && (!_parent || _parent->_activeInHierarchy);
    _activeInHierarchy = active;
    // Descends only where a child's flag is out of date; a child switched off itself is already
    // false, so its subtree is skipped.
    for (Object* c : _children)
        if (c->_activeInHierarchy != (active && c->_activeSelf)) c->UpdateActiveInHierarchy();
}

// Depth first: a match deep under the first child wins over a direct second child.
Object* Object::FindChild(std::string_view name) const {
    for (Object* c : _children) {
        if (c->_name == name) return c;
        if (Object* found = c->FindChild(name)) return found;
    }
    return nullptr;
}

void Object::SetLocalPosition(Vec3 p) {
    _localPosition = p;
    InvalidateWorld();
}

void Object::SetLocalRotation(float degrees) {
    _localRotation = degrees;
    InvalidateWorld();
}

void Object::SetLocalScale(Vec3 s) {
    _localScale = s;
    InvalidateWorld();
}

void Object::InvalidateWorld() {
    // Relies on a dirty object having only dirty descendants, which holds because computing a
    // child's world asks for its parent's first.
    if (_worldDirty) return;
    _worldDirty = true;
    for (Object* c : _children)
        c->InvalidateWorld();
}

void Object::ComputeWorld() const {
    static constexpr float kIdentity[6] = {1, 0, 0, 1, 0, 0};
    const WorldCache* parent = _parent ? &_parent->World() : nullptr;
    const float* p = parent ? parent->affine : kIdentity;
    const float cs = std::cos(_localRotation * kDegToRad),
                sn = std::sin(_localRotation * kDegToRad);
    const float la = cs * _localScale.x, lb = sn * _localScale.x;
    const float lc = -sn * _localScale.y, ld = cs * _localScale.y;
    // Column order: x' = m[0]x + m[2]y + m[4], y' = m[1]x + m[3]y + m[5]. Under a parent at (10,
    // 0) turned 90 degrees, a child at local (2, 0) lands at (10, 2).
    float* m = _world.affine;
    m[0] = p[0] * la + p[2] * lb;
    m[1] = p[1] * la + p[3] * lb;
    m[2] = p[0] * lc + p[2] * ld;
    m[3] = p[1] * lc + p[3] * ld;
    m[4] = p[0] * _localPosition.x + p[2] * _localPosition.y + p[4];
    m[5] = p[1] * _localPosition.x + p[3] * _localPosition.y + p[5];
    _world.position = {m[4], m[5], (parent ? parent->position.z : 0.0f) + _localPosition.z};
    // Rotation and scale are combined apart from the matrix, so shear from a turned child under an
    // uneven parent scale shows only in affine.
    _world.rotation = (parent ? parent->rotation : 0.0f) + _localRotation;
    const Vec3 ps = parent ? parent->scale : Vec3::One();
    _world.scale = {ps.x * _localScale.x, ps.y * _localScale.y, ps.z * _localScale.z};
    _worldDirty = false;
}

namespace {
Vec2 InverseApply(const float m[6], Vec2 w) {
    const float det = m[0] * m[3] - m[2] * m[1];
    // A scale of zero flattens the plane and leaves no inverse; the origin is returned instead of
    // dividing by zero.
    if (std::fabs(det) < 1e-20f) return {0, 0};
    const float x = w.x - m[4], y = w.y - m[5];
    return {(m[3] * x - m[2] * y) / det, (-m[1] * x + m[0] * y) / det};
}
} // namespace

void Object::SetPosition(Vec3 world) {
    static constexpr float kIdentity[6] = {1, 0, 0, 1, 0, 0};
    const float* m = _parent ? _parent->World().affine : kIdentity;
    const Vec2 local = InverseApply(m, world.XY());
    const float z = _parent ? _parent->Position().z : 0.0f;
    SetLocalPosition({local.x, local.y, world.z - z});
}

void Object::SetRotation(float worldDegrees) {
    SetLocalRotation(worldDegrees - (_parent ? _parent->Rotation() : 0.0f));
}

Vec2 Object::TransformPoint(Vec2 local) const {
    const float* m = World().affine;
    return {m[0] * local.x + m[2] * local.y + m[4], m[1] * local.x + m[3] * local.y + m[5]};
}

Vec2 Object::InverseTransformPoint(Vec2 world) const {
    return InverseApply(World().affine, world);
}

void Object::SetParent(Object* parent, bool keepWorld) {
    if (parent == _parent || parent == this) return;
    for (Object* p = parent; p; p = p->_parent)
        if (p == this) return; // would make a cycle
    // Taken before unlinking, while the old parent still determines these values.
    const bool wasActive = ActiveInHierarchy();
    const Vec3 worldPos = Position();
    const float worldRot = Rotation();
    const Vec3 worldScale = LossyScale();

    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else {
        _engine->RemoveRoot(this);
    }
    _parent = parent;
    if (parent)
        parent->_children.push_back(this);
    else
        _engine->_roots.push_back(this);
    InvalidateWorld();
    UpdateActiveInHierarchy();

    // Otherwise the local values stay as they are and the object moves with its new parent.
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vec3 ps = parent ? parent->LossyScale() : Vec3::One();
        // A world scale of 3 under a parent scale of 2 becomes 1.5 locally; under a near-zero
        // parent scale the world value is kept undivided.
        auto div = [](float a, float b) { return std::fabs(b) < 1e-20f ? a : a / b; };
        SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    // Comes last, so hooks run with the new parent and final transform in place.
    if (wasActive != ActiveInHierarchy()) _engine->RefreshTree(this);
}

Component* Object::Attach(std::unique_ptr<Component> component, bool hasFrameHook) {
    Component* c = component.get();
    // Owner and list entry are set before Register, so the engine receives a component that is
    // already attached.
    c->_owner = this;
    _components.push_back(std::move(component));
    _engine->Register(c, hasFrameHook);
    return c;
}

void Object::Destroy(float delaySeconds) {
    _engine->Destroy(this, delaySeconds);
}

} // namespace engine
