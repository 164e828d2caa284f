#pragma once
// 2D physics on Box2D: the world that steps the bodies of Rigidbody2D and Collider2D components,
// answers point queries and delivers collision-enter events.
//
// Each fixed step: pending bodies are built, bodies of objects moved by code take the object's
// world placement, the world steps (8 velocity, 8 position iterations: a seven-high
// stack that takes a long fall must spring back to its cells within a second), moving bodies write
// their placement back to their objects, and then the contacts that began during the step are
// delivered as OnCollision to every active component of both objects: one event per contact
// start, in the order Box2D reported them. Collision::relativeVelocity is the receiver's velocity
// minus the other's at the contact point (a body landing on a floor hears a downward one).
// An event is dropped when either object is gone or being destroyed, also by an earlier hook of
// the same step. Contacts with a sensor raise no event.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/System.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

class b2World;
class b2Body;
class b2Fixture;
struct b2Filter;

namespace engine {

class Engine;
class Collider2D;
class Rigidbody2D;
struct BodyLink;

class PhysicsWorld final : public System {
public:
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 8;

    PhysicsWorld();
    /// Installs itself on the engine at once.
    explicit PhysicsWorld(Engine& engine);
    /// Uninstalls itself. @warning Destroy it before its engine (declare it after the engine).
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Adds the world to the engine's systems and publishes it as Engine::Service<PhysicsWorld>;
    /// components already enabled get their bodies at the next step. An engine has one world.
    void Install(Engine& engine);
    /// Takes the world off its engine and drops every body; the components keep their settings.
    void Uninstall();
    Engine* Host() const { return _engine; }

    /// The world installed on the engine, or nullptr.
    static PhysicsWorld* Of(const Engine& engine);
    /// The world of the current engine, or nullptr.
    static PhysicsWorld* Current();

    Vec2 Gravity() const;
    void SetGravity(Vec2 gravity); // default (0, -9.81)

    /// Continuous collision (Box2D's time of impact) keeps fast bodies from passing through
    /// static shapes between two steps; on by default. Turn it off only where no body can: where
    /// a speed cap keeps each step's move below the bodies' and the walls' thickness.
    bool ContinuousCollision() const;
    void SetContinuousCollision(bool on);

    /// Early sleep: a group of touching bodies goes to sleep as soon as every one of them has
    /// moved slower than `speed` (units per second, and no faster than 2 degrees a second) for
    /// `seconds`, as Box2D's own rule does at 0.01 for 0.5 s. A speed of 0, the default, leaves
    /// only Box2D's rule.
    void SetEarlySleep(float speed, float seconds);

    /// Whether shapes on layers `a` and `b` collide (both ways: the rule is one for the pair).
    /// All pairs collide by default. Changing a pair applies from the next step to shapes already
    /// in the simulation: touching ones part without an event, newly allowed ones meet with one.
    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);

    /// The collider that contains a world point, or nullptr. Of several, the one with the lowest
    /// world z (nearest the camera), then the one that got its shape first. Sensors count.
    Collider2D* OverlapPoint(Vec2 world);

    /// Bodies in the simulation now (pending ones are built first).
    int BodyCount();
    /// Pairs of shapes the world tracks after its last step: close enough to be tested for
    /// touching, touching or not, and on layers that collide.
    int ContactCount() const;
    /// True while Box2D steps; no body may be made or destroyed then.
    bool IsStepping() const { return _stepping; }

    void FixedStep(float dt) override;
    void ComponentDestroyed(Component& component) override;

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    class ContactRecorder;
    struct ContactEvent {
        SlotId a, b;
        Vec2 point;
        Vec2 velocityA, velocityB; // of each body at the contact point
    };

    /// An object's physics components changed: its bodies are brought in line at the next safe
    /// point (before a step or a query), never inside a step.
    void MarkDirty(Object& object);
    /// Builds and drops bodies and fixtures for every dirty object.
    void ApplyPending();
    void Reconcile(Object& object);
    void CreateBody(Rigidbody2D& rb);
    void DestroyBody(BodyLink& link);
    void CreateFixture(Collider2D& collider, b2Body& body);
    void DestroyFixture(Collider2D& collider);
    void ApplyMass(Rigidbody2D& rb);
    /// Gives a built shape the filter of its layer now.
    void Refilter(Collider2D& collider);
    /// A shape on `layer`: its own bit, and the bits of the layers it collides with.
    void SetLayerBits(b2Filter& filter, int layer) const;
    void ReleaseAll();
    void SyncBeforeStep();
    void WriteBackAfterStep();
    /// Puts to sleep the groups of touching bodies that have all rested long enough.
    void SleepEarly(float dt);
    void DispatchContacts();

    Engine* _engine = nullptr;
    std::unique_ptr<b2World> _world;
    std::unique_ptr<ContactRecorder> _recorder;
    std::vector<ContactEvent> _contacts;
    std::vector<SlotId> _dirty;
    std::unordered_set<std::uint64_t> _dirtySet; // Packed() ids in _dirty
    std::vector<Collider2D*> _rescaled;
    std::uint64_t _fixtureSerial = 0;
    // Per layer (Collider2D::kLayerCount of them), the layers it collides with, a bit each.
    std::array<std::uint16_t, 16> _layerMasks;
    bool _stepping = false;
    float _earlySleepSpeed = 0;
    float _earlySleepSeconds = 0;
    std::vector<b2Body*> _group; // SleepEarly's scratch
    std::uint32_t _groupPass = 0;
};

} // namespace engine
