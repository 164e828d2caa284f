#pragma once
// A part of the host that the engine drives every frame (physics, rendering, audio...).

namespace engine {

class Object;
class Component;

class System {
public:
    virtual ~System() = default;
    /// One fixed step (0.02 s) of the simulation; events are dispatched after it returns.
    virtual void FixedStep(float /*dt*/) {}
    /// After the routines of the frame: draw, mix...
    virtual void LateFrame() {}
    /// A component is about to be freed at the flush point.
    virtual void ComponentDestroyed(Component& /*component*/) {}
};

} // namespace engine
