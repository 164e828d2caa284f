/*
 * Holds the settings of a shape and reports changes to the physics world. Changes of geometry or
 * sensor state only mark the object dirty, and the world rebuilds the fixture later; density,
 * friction, restitution and layer are written straight to a fixture that exists. Without one, the
 * stored value is used when the fixture is next built.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>
#include <cmath>
#include <string>

namespace engine {

namespace {
// The finite test rejects NaN and infinity, and the setter then leaves its old value in place.
bool Valid(float v, const char* what) {
    if (std::isfinite(v) && v >= 0) return true;
    Log::Warning(std::string("Collider2D: ") + what + " must be 0 or more; kept as it was");
    return false;
}

/// Existing contacts keep the mixed friction and restitution they started with unless told.
void ResetContacts(b2Fixture* fixture) {
    // The list covers the contacts of the whole body, which may carry several shapes, so those of
    // other fixtures are skipped.
    for (b2ContactEdge* e = fixture->GetBody()->GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        if (c->GetFixtureA() != fixture && c->GetFixtureB() != fixture) continue;
        c->ResetFriction();
        c->ResetRestitution();
    }
}
} // namespace

void Collider2D::OnEnable() {
    // Set even when there is no world yet: a world installed later looks for live colliders and
    // marks them itself.
    _live = true;
    if (auto* w = PhysicsWorld::Of(Host())) w->MarkDirty(Owner());
}

void Collider2D::OnDisable() {
    _live = false;
    if (auto* w = PhysicsWorld::Of(Host())) {
        // Removed at once, not at the next step. The fixture may sit on a Rigidbody2D's body,
        // which stays; `_ownBody` exists only for a static shape, and destroying an empty link
        // does nothing.
        w->DestroyFixture(*this);
        w->DestroyBody(_ownBody);
        w->MarkDirty(Owner()); // a Rigidbody2D left without this shape gets its mass again
    }
}

void Collider2D::ShapeChanged() {
    _shapeDirty = true;
    if (!_live) return;
    if (auto* w = PhysicsWorld::Of(Host())) w->MarkDirty(Owner());
}

void Collider2D::SetOffset(Vec2 offset) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) {
        Log::Warning("Collider2D: offset must be finite; kept as it was");
        return;
    }
    _offset = offset;
    ShapeChanged();
}

void Collider2D::SetDensity(float density) {
    if (!Valid(density, "density")) return;
    _density = density;
    if (!_fixture) return;
    _fixture->SetDensity(density);
    if (auto* w = PhysicsWorld::Of(Host())) w->MarkDirty(Owner()); // the body's mass is reset
}

void Collider2D::SetFriction(float friction) {
    if (!Valid(friction, "friction")) return;
    _friction = friction;
    if (!_fixture) return;
    _fixture->SetFriction(friction);
    ResetContacts(_fixture);
}

void Collider2D::SetRestitution(float restitution) {
    if (!Valid(restitution, "restitution")) return;
    _restitution = restitution;
    if (!_fixture) return;
    _fixture->SetRestitution(restitution);
    ResetContacts(_fixture);
}

void Collider2D::SetSensor(bool sensor) {
    if (_sensor == sensor) return;
    _sensor = sensor;
    ShapeChanged(); // rebuilt so that contacts start afresh under the new rule
}

void Collider2D::SetLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount) {
        Log::Warning("Collider2D: layer must be 0 to " + std::to_string(kLayerCount - 1) +
                     "; kept as it was");
        return;
    }
    _layer = layer;
    if (!_fixture) return;
    if (auto* w = PhysicsWorld::Of(Host())) w->Refilter(*this);
}

Rigidbody2D* Collider2D::AttachedRigidbody() const {
    // A shape with its own body is static, so there is no Rigidbody2D to find.
    if (!_fixture || _ownBody.body) return nullptr;
    for (Rigidbody2D* rb : Owner().GetComponents<Rigidbody2D>())
        if (rb->_link.body == _fixture->GetBody()) return rb;
    return nullptr;
}

} // namespace engine
