/*
 * Keeps a Box2D world in line with the physics components of an engine's objects. Changes only put
 * an object on a dirty list; before a step or a query, ApplyPending hands each listed object to
 * Reconcile, which drops and builds bodies and fixtures until they match the live components. A
 * fixed step then runs in a strict order: pending changes, placements from objects to bodies, the
 * Box2D step, placements back to the objects, early sleep, contact delivery. Box2D's user data
 * leads back to the BodyLink or Collider2D held by a component, so those pointers must be cleared
 * whenever a body or fixture goes.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>
#include <cassert>
#include <cmath>
#include <string>
#include <utility>

namespace engine {

namespace {

// Valid for every body in the world, because both places that create one store the address of a
// link in its user data. The link lives inside the component, so the body must go before the
// component does.
BodyLink* LinkOf(b2Body* body) {
    return reinterpret_cast<BodyLink*>(body->GetUserData().pointer);
}

Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

b2BodyType ToBox2D(BodyType type) {
    switch (type) {
    case BodyType::Kinematic:
        return b2_kinematicBody;
    case BodyType::Static:
        return b2_staticBody;
    case BodyType::Dynamic:
        break;
    }
    return b2_dynamicBody;
}

Vec2 ScaleOf(const Object& o) {
    const Vec3 s = o.LossyScale();
    return {s.x, s.y};
}

static_assert(Collider2D::kLayerCount == 16, "a layer is a bit of Box2D's 16-bit filter");

bool ValidLayer(int layer) {
    return layer >= 0 && layer < Collider2D::kLayerCount;
}

/// Live and not on its way out at the end of this frame.
Object* Present(const Engine& engine, SlotId id) {
    // The ids passed in were taken from Object::Slot(), which is what makes the downcast valid.
    auto* o = static_cast<Object*>(engine.Resolve(id));
    return o && !o->IsDestroying() ? o : nullptr;
}

} // namespace

/// Records contacts that begin during a step; they are delivered after it, never inside it.
class PhysicsWorld::ContactRecorder final : public b2ContactListener {
public:
    explicit ContactRecorder(std::vector<ContactEvent>& out) : _out(out) {}

    // Box2D calls this in the middle of its step, when the world is locked, so it only reads and
    // records.
    void BeginContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        if (fa->IsSensor() || fb->IsSensor()) return;
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        const int n = contact->GetManifold()->pointCount;
        // Without manifold points, body A's position stands in for the contact point. Otherwise
        // the point is the mean of the manifold's points: (0, 0) and (1, 0) give (0.5, 0).
        b2Vec2 p = fa->GetBody()->GetPosition();
        if (n > 0) {
            p.SetZero();
            for (int i = 0; i < n; ++i)
                p += wm.points[i];
            p *= 1.0f / static_cast<float>(n);
        }
        // Read now because the solver goes on to change the velocities, so after the step the
        // speed of the impact would be lost. Taking them at the point includes the part that comes
        // from spin.
        const b2Vec2 va = fa->GetBody()->GetLinearVelocityFromWorldPoint(p);
        const b2Vec2 vb = fb->GetBody()->GetLinearVelocityFromWorldPoint(p);
        // Slots are stored instead of pointers because an object may be destroyed before its event
        // is delivered.
        _out.push_back({ColliderOf(fa)->Owner().Slot(),
                        ColliderOf(fb)->Owner().Slot(),
                        {p.x, p.y},
                        {va.x, va.y},
                        {vb.x, vb.y}});
    }

private:
    std::vector<ContactEvent>& _out;
};

// The recorder only binds a reference to _contacts here, which is declared after it and not yet
// constructed; its constructor must not touch the vector.
PhysicsWorld::PhysicsWorld()
    : _world(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))),
      _recorder(std::make_unique<ContactRecorder>(_contacts)) {
    _world->SetContactListener(_recorder.get());
    _layerMasks.fill(0xFFFF);
}

PhysicsWorld::PhysicsWorld(Engine& engine) : PhysicsWorld() {
    Install(engine);
}

PhysicsWorld::~PhysicsWorld() {
    Uninstall();
}

PhysicsWorld* PhysicsWorld::Of(const Engine& engine) {
    return engine.Service<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Current() {
    Engine* e = Engine::Current();
    return e ? Of(*e) : nullptr;
}

// The check for another world comes before Uninstall, so a refused call leaves this world on the
// engine it already had. _engine must be set before the two loops, since MarkDirty does nothing
// without it.
void PhysicsWorld::Install(Engine& engine) {
    if (_engine == &engine) return;
    if (Of(engine)) {
        Log::Error("physics: the engine has a physics world already; this one stays out");
        return;
    }
    Uninstall();
    _engine = &engine;
    engine.AddSystem(this);
    engine.SetService<PhysicsWorld>(this);
    for (Rigidbody2D* rb : engine.FindAll<Rigidbody2D>())
        if (rb->_live) MarkDirty(rb->Owner());
    for (Collider2D* c : engine.FindAll<Collider2D>())
        if (c->_live) MarkDirty(c->Owner());
}

void PhysicsWorld::Uninstall() {
    if (!_engine) return;
    ReleaseAll();
    _engine->RemoveSystem(this);
    // The service entry is cleared only if it still names this world, so another one published
    // since then stays.
    if (_engine->Service<PhysicsWorld>() == this) _engine->SetService<PhysicsWorld>(nullptr);
    _engine = nullptr;
}

// Replaces the whole b2World instead of destroying bodies one by one. The components' body and
// fixture pointers are cleared first, as they would dangle once the old world is gone. Gravity,
// the continuous setting and the listener belong to the b2World and are carried over by hand; any
// further b2World setting would need the same. Layer rules and early sleep are members here and
// survive by themselves.
void PhysicsWorld::ReleaseAll() {
    assert(!_stepping);
    for (b2Body* b = _world->GetBodyList(); b; b = b->GetNext()) {
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            ColliderOf(f)->_fixture = nullptr;
        LinkOf(b)->body = nullptr;
    }
    const b2Vec2 gravity = _world->GetGravity();
    const bool continuous = _world->GetContinuousPhysics();
    _world = std::make_unique<b2World>(gravity);
    _world->SetContinuousPhysics(continuous);
    _world->SetContactListener(_recorder.get());
    _contacts.clear();
    _dirty.clear();
    _dirtySet.clear();
}

Vec2 PhysicsWorld::Gravity() const {
    const b2Vec2 g = _world->GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vec2 gravity) {
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y)) {
        Log::Warning("physics: gravity must be finite; kept as it was");
        return;
    }
    _world->SetGravity({gravity.x, gravity.y});
    // Bodies asleep under the old gravity would otherwise float.
    for (b2Body* b = _world->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

// The set keeps an object from being listed twice, while the vector keeps the order in which
// objects were marked. Marks made without an engine are dropped, and Install makes up for them by
// marking the live components.
void PhysicsWorld::MarkDirty(Object& object) {
    if (!_engine) return;
    if (_dirtySet.insert(object.Slot().Packed()).second) _dirty.push_back(object.Slot());
}

void PhysicsWorld::ApplyPending() {
    if (_dirty.empty()) return;
    assert(!_stepping && "bodies change only between steps");
    std::vector<SlotId> dirty;
    // The list is emptied before the loop, so a mark made meanwhile waits for the next call and
    // does not change the vector being walked. Ids of objects that are gone resolve to null and
    // are skipped.
    dirty.swap(_dirty);
    _dirtySet.clear();
    for (SlotId id : dirty)
        if (auto* o = static_cast<Object*>(_engine->Resolve(id))) Reconcile(*o);
}

// The first live Rigidbody2D in component order carries all live colliders of the object; with
// none, each live collider gets a static body of its own. Surplus bodies go first, and DestroyBody
// clears the fixture pointers of their colliders, so the second loop rebuilds those shapes on the
// right body. Calling it on an object already in line leaves its bodies and fixtures as they are.
void PhysicsWorld::Reconcile(Object& object) {
    Rigidbody2D* rb = nullptr;
    for (const auto& comp : object.Components()) {
        auto* r = dynamic_cast<Rigidbody2D*>(comp.get());
        if (!r) continue;
        if (r->_live && !rb)
            rb = r;
        else if (r->_link.body)
            DestroyBody(r->_link); // a second Rigidbody2D on one object stays out
    }
    if (rb && !rb->_link.body) CreateBody(*rb);

    for (const auto& comp : object.Components()) {
        auto* c = dynamic_cast<Collider2D*>(comp.get());
        if (!c) continue;
        const bool own = c->_live && !rb;
        // The body the shape should be on: none when the collider is not live, its own static one
        // without a Rigidbody2D, else the shared one. Say a Rigidbody2D is enabled beside a static
        // collider: the target becomes the new body, the fixture is still on the old one, so the
        // fixture and then the static body are dropped and the shape is built again below.
        b2Body* target = !c->_live ? nullptr : own ? c->_ownBody.body : rb->_link.body;
        if (c->_fixture && (c->_shapeDirty || c->_fixture->GetBody() != target)) DestroyFixture(*c);
        if (!own && c->_ownBody.body) DestroyBody(c->_ownBody);
        if (!c->_live) continue;
        if (own && !c->_ownBody.body) {
            b2BodyDef def;
            def.type = b2_staticBody;
            const Vec3 p = object.Position();
            const float rot = object.Rotation();
            def.position.Set(p.x, p.y);
            def.angle = rot * kDegToRad;
            def.userData.pointer = reinterpret_cast<uintptr_t>(&c->_ownBody);
            c->_ownBody = {_world->CreateBody(&def), &object, p.XY(), rot};
        }
        b2Body* body = rb ? rb->_link.body : c->_ownBody.body;
        if (!c->_fixture && body) CreateFixture(*c, *body);
    }
    // Comes after the fixtures, because the mass data is computed from the shapes on the body.
    if (rb) ApplyMass(*rb);
}

void PhysicsWorld::CreateBody(Rigidbody2D& rb) {
    Object& o = rb.Owner();
    const Vec3 p = o.Position();
    const float rot = o.Rotation();
    b2BodyDef def;
    def.type = ToBox2D(rb._type);
    def.position.Set(p.x, p.y);
    def.angle = rot * kDegToRad;
    def.linearVelocity.Set(rb._startVelocity.x, rb._startVelocity.y);
    def.angularVelocity = rb._startAngularVelocity * kDegToRad;
    def.linearDamping = rb._linearDamping;
    def.angularDamping = rb._angularDamping;
    def.allowSleep = rb._sleepingAllowed;
    def.fixedRotation = rb._fixedRotation;
    def.gravityScale = rb._gravityScale;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb._link);
    // Overwrites the whole link, so rest time and group mark start afresh. The synced placement
    // equals the object's, so the next step sees no move by code.
    rb._link = {_world->CreateBody(&def), &o, p.XY(), rot, rb._maxSpeed};
    // A body shown again starts at rest.
    rb._startVelocity = {};
    rb._startAngularVelocity = 0;
}

void PhysicsWorld::DestroyBody(BodyLink& link) {
    if (!link.body) return;
    assert(!_stepping && "bodies change only between steps");
    // Box2D destroys the fixtures along with the body, so their colliders must forget them first.
    for (b2Fixture* f = link.body->GetFixtureList(); f; f = f->GetNext())
        ColliderOf(f)->_fixture = nullptr;
    _world->DestroyBody(link.body);
    link.body = nullptr;
}

void PhysicsWorld::CreateFixture(Collider2D& c, b2Body& body) {
    const Vec2 scale = ScaleOf(c.Owner());
    b2FixtureDef def;
    def.density = c._density;
    def.friction = c._friction;
    def.restitution = c._restitution;
    def.isSensor = c._sensor;
    SetLayerBits(def.filter, c._layer);
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c._fixture = c.AddShape(body, def, scale);
    c._builtScale = scale;
    // A rebuilt shape gets a new, higher serial, so after a change of scale or geometry it loses
    // OverlapPoint ties to shapes at the same z that were built before.
    c._serial = ++_fixtureSerial;
    c._shapeDirty = false;
}

void PhysicsWorld::DestroyFixture(Collider2D& c) {
    if (!c._fixture) return;
    assert(!_stepping && "shapes change only between steps");
    c._fixture->GetBody()->DestroyFixture(c._fixture);
    c._fixture = nullptr;
}

// Starts from the mass the densities give, so a mass set earlier is not scaled twice. With 4 from
// the shapes and a wanted mass of 10, the inertia is multiplied by 2.5. The test for a mass above
// 0 avoids a division by zero.
void PhysicsWorld::ApplyMass(Rigidbody2D& rb) {
    b2Body* body = rb._link.body;
    if (!body) return;
    body->ResetMassData();
    if (rb._useAutoMass || body->GetType() != b2_dynamicBody) return;
    b2MassData md;
    body->GetMassData(&md);
    // Uniform density scaling keeps the centre and scales the inertia with the mass.
    if (md.mass > 0) md.I *= rb._mass / md.mass;
    md.mass = rb._mass;
    body->SetMassData(&md);
}

// Layer 3 gets category bit 8 (1 shifted by 3) and row 3 of the table as its mask. The layer must
// be valid, since it is used unchecked as a shift and an index.
void PhysicsWorld::SetLayerBits(b2Filter& filter, int layer) const {
    filter.categoryBits = static_cast<std::uint16_t>(1u << layer);
    filter.maskBits = _layerMasks[static_cast<std::size_t>(layer)];
}

void PhysicsWorld::Refilter(Collider2D& c) {
    if (!c._fixture) return;
    b2Filter filter = c._fixture->GetFilterData();
    SetLayerBits(filter, c._layer);
    // Box2D re-checks the shape's contacts and pairs at the next step.
    c._fixture->SetFilterData(filter);
}

bool PhysicsWorld::ContinuousCollision() const {
    return _world->GetContinuousPhysics();
}

void PhysicsWorld::SetContinuousCollision(bool on) {
    _world->SetContinuousPhysics(on);
}

void PhysicsWorld::SetEarlySleep(float speed, float seconds) {
    const bool valid = std::isfinite(speed) && std::isfinite(seconds) && speed >= 0 && seconds >= 0;
    if (!valid) {
        Log::Warning("physics: early sleep needs a speed and a time of 0 or more; kept as it was");
        return;
    }
    _earlySleepSpeed = speed;
    _earlySleepSeconds = seconds;
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    // One row is enough, because SetLayersCollide writes both rows of a pair together.
    return (_layerMasks[static_cast<std::size_t>(a)] >> b) & 1u;
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Warning("physics: layers are 0 to " + std::to_string(Collider2D::kLayerCount - 1) +
                     "; collision rule kept as it was");
        return;
    }
    if (LayersCollide(a, b) == collide) return;
    // The table must stay symmetric: for layers 1 and 3, row 1 changes bit 3 and row 3 changes bit
    // 1. When both are the same layer, the second pass repeats the first without effect.
    for (auto [row, bit] : {std::pair{a, b}, std::pair{b, a}}) {
        std::uint16_t& mask = _layerMasks[static_cast<std::size_t>(row)];
        mask = static_cast<std::uint16_t>(collide ? mask | (1u << bit) : mask & ~(1u << bit));
    }
    // Fixtures hold a copy of their mask, so those on the two layers need the new one. Shapes
    // still to be built read the table when they are created.
    for (b2Body* body = _world->GetBodyList(); body; body = body->GetNext())
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            Collider2D& c = *ColliderOf(f);
            if (c._layer == a || c._layer == b) Refilter(c);
        }
}

Collider2D* PhysicsWorld::OverlapPoint(Vec2 world) {
    if (!std::isfinite(world.x) || !std::isfinite(world.y)) return nullptr;
    // Shapes enabled or changed since the last step are built now and can be found. A move of an
    // existing body's object by code reaches the body only at the next step.
    ApplyPending();
    struct Query final : b2QueryCallback {
        b2Vec2 point;
        Collider2D* best = nullptr;
        float bestZ = 0;
        // The tree query reports shapes whose bounds are merely near, so TestPoint decides.
        // Returning true keeps the search going, as a later fixture may win: z -1 beats z 0, and
        // at equal z the lower serial wins.
        bool ReportFixture(b2Fixture* fixture) override {
            if (!fixture->TestPoint(point)) return true;
            Collider2D* c = ColliderOf(fixture);
            const float z = c->Owner().Position().z;
            if (!best || z < bestZ || (z == bestZ && c->_serial < best->_serial)) {
                best = c;
                bestZ = z;
            }
            return true;
        }
    } query;
    query.point.Set(world.x, world.y);
    constexpr float kHalf = 0.001f;
    b2AABB box;
    box.lowerBound.Set(world.x - kHalf, world.y - kHalf);
    box.upperBound.Set(world.x + kHalf, world.y + kHalf);
    _world->QueryAABB(&query, box);
    return query.best;
}

int PhysicsWorld::BodyCount() {
    ApplyPending();
    return _world->GetBodyCount();
}

int PhysicsWorld::ContactCount() const {
    return _world->GetContactCount();
}

// The order matters. Write-back comes before SleepEarly because it skips sleeping bodies, and a
// body put to sleep first would not pass its last move to its object. Contacts come last, with
// _stepping off again, so hooks see the new placements and may cause bodies to change.
void PhysicsWorld::FixedStep(float dt) {
    if (!_engine) return;
    ApplyPending();
    SyncBeforeStep();
    _stepping = true;
    _world->Step(dt, kVelocityIterations, kPositionIterations);
    _stepping = false;
    WriteBackAfterStep();
    if (_earlySleepSpeed > 0) SleepEarly(dt);
    DispatchContacts();
}

void PhysicsWorld::SleepEarly(float dt) {
    constexpr float kAngularTolerance = 2.0f * kDegToRad; // Box2D's own
    const float speed2 = _earlySleepSpeed * _earlySleepSpeed;
    // The farthest a body may move in one step and still count as slow: at 0.1 units per second
    // and a step of 0.02 s, 0.002 units.
    const float step = _earlySleepSpeed * dt;
    for (b2Body* b = _world->GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() == b2_staticBody) continue;
        BodyLink& link = *LinkOf(b);
        // The move over the step counts too: the position solver pushes bodies apart
        // without giving them a velocity.
        const b2Vec2 p = b->GetPosition();
        const Vec2 moved{p.x - link.lastPosition.x, p.y - link.lastPosition.y};
        link.lastPosition = {p.x, p.y};
        const bool slow = b->GetLinearVelocity().LengthSquared() < speed2 &&
                          moved.x * moved.x + moved.y * moved.y < step * step &&
                          std::abs(b->GetAngularVelocity()) < kAngularTolerance;
        // One fast step starts the count again. A body that may not sleep stays at 0, which, for a
        // threshold above 0, keeps every group it belongs to awake.
        link.restTime = b->IsAwake() && slow && b->IsSleepingAllowed() ? link.restTime + dt : 0;
    }
    // A group is what Box2D solves together: bodies joined by touching contacts, not through
    // static bodies or sensors. It sleeps whole, or a sleeping part would be woken at once.
    // Only a group with a rested body can sleep: the others are not walked.
    const std::uint32_t pass = ++_groupPass;
    std::vector<b2Body*>& group = _group;
    // Each seed grows into its group over touching contacts. The pass number marks visited bodies,
    // so no marks need clearing between steps, and a fresh link's 0 does not match the first pass,
    // which is 1.
    for (b2Body* seed = _world->GetBodyList(); seed; seed = seed->GetNext()) {
        if (seed->GetType() == b2_staticBody || !seed->IsAwake()) continue;
        if (LinkOf(seed)->groupMark == pass || LinkOf(seed)->restTime < _earlySleepSeconds)
            continue;
        group.clear();
        group.push_back(seed);
        LinkOf(seed)->groupMark = pass;
        bool rested = true;
        // Walked by index because the vector grows during the loop. The walk goes on even after a
        // restless body is found: all members must be marked, or a later seed could walk only the
        // rest of the group, miss that body and put the others to sleep.
        for (std::size_t i = 0; i < group.size(); ++i) {
            b2Body* b = group[i];
            rested = rested && LinkOf(b)->restTime >= _earlySleepSeconds;
            for (b2ContactEdge* ce = b->GetContactList(); ce; ce = ce->next) {
                b2Contact* c = ce->contact;
                if (!c->IsTouching() || !c->IsEnabled() || c->GetFixtureA()->IsSensor() ||
                    c->GetFixtureB()->IsSensor())
                    continue;
                b2Body* other = ce->other;
                // Two crates on the same static floor stay separate groups, so one can sleep while
                // the other still moves.
                if (other->GetType() == b2_staticBody) continue;
                BodyLink& link = *LinkOf(other);
                if (link.groupMark == pass) continue;
                link.groupMark = pass;
                group.push_back(other);
            }
        }
        if (!rested) continue;
        for (b2Body* b : group) {
            b->SetAwake(false);
            // A body woken later has to rest for the full time again.
            LinkOf(b)->restTime = 0;
        }
    }
}

void PhysicsWorld::SyncBeforeStep() {
    _rescaled.clear();
    for (b2Body* b = _world->GetBodyList(); b; b = b->GetNext()) {
        BodyLink& link = *LinkOf(b);
        const Object& o = *link.object;
        const Vec3 p = o.Position();
        const float rot = o.Rotation();
        // Exact comparison works because the synced values are what the object itself returned
        // after the last write. SetTransform places the body without giving it a velocity, and
        // waking it lets it respond at the new place.
        if (p.x != link.syncedPosition.x || p.y != link.syncedPosition.y ||
            rot != link.syncedRotation) {
            b->SetTransform({p.x, p.y}, rot * kDegToRad);
            if (b->GetType() != b2_staticBody) b->SetAwake(true);
            link.syncedPosition = p.XY();
            link.syncedRotation = rot;
        }
        if (!b->GetFixtureList()) continue;
        const Vec2 scale = ScaleOf(o);
        // Only collected here: rebuilding destroys and creates fixtures, which would change the
        // lists being walked. The second ApplyPending below then rebuilds them before the step.
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            if (ColliderOf(f)->_builtScale != scale) _rescaled.push_back(ColliderOf(f));
    }
    if (_rescaled.empty()) return;
    for (Collider2D* c : _rescaled) {
        c->_shapeDirty = true;
        MarkDirty(c->Owner());
    }
    ApplyPending();
}

void PhysicsWorld::WriteBackAfterStep() {
    for (b2Body* b = _world->GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() == b2_staticBody || !b->IsAwake()) continue;
        BodyLink& link = *LinkOf(b);
        if (link.maxSpeed > 0) {
            const b2Vec2 v = b->GetLinearVelocity();
            const float speed = v.Length();
            // Keeps the direction and shortens the length: with a limit of 10, (30, 40) has speed
            // 50, is scaled by 0.2 and becomes (6, 8). The move of this step is already done, so
            // the cap acts from the next one.
            if (speed > link.maxSpeed) b->SetLinearVelocity((link.maxSpeed / speed) * v);
        }
        Object& o = *link.object;
        const b2Vec2 p = b->GetPosition();
        // The simulation has no z, so the object keeps its own.
        o.SetPosition({p.x, p.y, o.Position().z});
        o.SetRotation(b->GetAngle() / kDegToRad);
        // What the object reads back, so that only a move by code differs before the next step.
        link.syncedPosition = o.Position().XY();
        link.syncedRotation = o.Rotation();
    }
}

void PhysicsWorld::DispatchContacts() {
    if (_contacts.empty()) return;
    std::vector<ContactEvent> events;
    // Swapped out first, so the vector being walked is not the one the recorder writes to. Each
    // event looks its objects up again, since a hook for an earlier event may have destroyed them.
    events.swap(_contacts);
    for (const ContactEvent& e : events) {
        Object* a = Present(*_engine, e.a);
        Object* b = Present(*_engine, e.b);
        if (!a || !b) continue;
        // Each side gets its own velocity minus the other's: a ball falling at (0, -5) onto a
        // resting floor receives (0, -5), the floor (0, 5).
        _engine->SendCollision(*a, {Ref<Object>(b), e.point, e.velocityA - e.velocityB});
        // The first delivery may have destroyed either of them.
        a = Present(*_engine, e.a);
        b = Present(*_engine, e.b);
        if (!a || !b) continue;
        _engine->SendCollision(*b, {Ref<Object>(a), e.point, e.velocityB - e.velocityA});
    }
}

// Acts at once instead of waiting for ApplyPending, because the user data of the body or fixture
// points into a component about to vanish. Clearing _live keeps a later Reconcile from building it
// again. The object is still marked, so that colliders left behind by a Rigidbody2D get static
// bodies or move to another live one.
void PhysicsWorld::ComponentDestroyed(Component& component) {
    if (auto* rb = dynamic_cast<Rigidbody2D*>(&component)) {
        rb->_live = false;
        DestroyBody(rb->_link);
        MarkDirty(rb->Owner());
    } else if (auto* c = dynamic_cast<Collider2D*>(&component)) {
        c->_live = false;
        DestroyFixture(*c);
        DestroyBody(c->_ownBody);
        MarkDirty(c->Owner());
    }
}

} // namespace engine
