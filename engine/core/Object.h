#pragma once
// A scene object: a name, an active flag, a transform in a parent/children tree, components.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Engine;

class Object : public Entity {
public:
    /// The name of an object made without one in mind.
    static constexpr const char* kDefaultName = "New Object";

    ~Object() override;

    Engine& Host() const { return *_engine; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    /// The printable form: the name and the kind, "name (engine.Object)".
    std::string ToString() const { return _name + " (engine.Object)"; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    /// Shows or hides the object: hooks and routine kills cascade to the children.
    void SetActive(bool active);

    // Tree.
    Object* Parent() const { return _parent; }
    /// Re-parents; with keepWorld the world placement stays, else the local one does.
    void SetParent(Object* parent, bool keepWorld = true);
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Object* Child(int index) const { return _children.at(static_cast<std::size_t>(index)); }
    const std::vector<Object*>& Children() const { return _children; }
    /// The first descendant (depth first) with this name, or nullptr.
    Object* FindChild(std::string_view name) const;

    // Transform: position, rotation about z in degrees, scale.
    Vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vec3 p) { _localPosition = p; }
    float LocalRotation() const { return _localRotation; }
    void SetLocalRotation(float degrees) { _localRotation = degrees; }
    Vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vec3 s) { _localScale = s; }
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    float Rotation() const;
    void SetRotation(float worldDegrees);
    Vec3 LossyScale() const;
    Vec2 TransformPoint(Vec2 local) const;
    Vec2 InverseTransformPoint(Vec2 world) const;

    // Components.
    template <class T, class... Args> T* AddComponent(Args&&... args);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    /// This object's or a descendant's first component of the type.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    /// Destroys the object and its children at the end of this frame, or of the frame in which
    /// `delaySeconds` of game time have passed.
    void Destroy(float delaySeconds = 0);
    bool IsDestroying() const { return _destroying; }
    /// Keeps this root object when a new scene is loaded.
    void DontDestroyOnLoad() { _persistent = true; }
    bool Persistent() const { return _persistent; }

private:
    friend class Engine;
    explicit Object(Engine& engine, std::string name) : _engine(&engine), _name(std::move(name)) {}
    Component* Attach(std::unique_ptr<Component> component);
    void ParentAffine(float out[6]) const;
    void WorldAffine(float out[6]) const;

    Engine* _engine;
    std::string _name;
    bool _activeSelf = true;
    bool _destroying = false;
    bool _persistent = false;
    Object* _parent = nullptr;
    std::vector<Object*> _children;
    Vec3 _localPosition;
    float _localRotation = 0;
    Vec3 _localScale = Vec3::One();
    std::vector<std::unique_ptr<Component>> _components;
};

template <class T, class... Args> T* Object::AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
}

template <class T> T* Object::GetComponent() const {
    for (const auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T> std::vector<T*> Object::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T> T* Object::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Object* child : _children)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

} // namespace engine
