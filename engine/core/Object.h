#pragma once
// A scene object: a name, an active flag, a transform in a parent/children tree, components.
#include "engine/core/ComponentType.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Engine;

namespace detail {
/// Whether T overrides Component::OnFrame, so that the frame pass calls only components that
/// have something to do. (An override must be protected or public for this to see it.)
template <class T> struct FrameHookProbe : T {
    static constexpr bool kOverrides =
        !std::is_same_v<decltype(&FrameHookProbe::OnFrame), void (Component::*)()>;
};
template <class T> constexpr bool HasFrameHook() {
    if constexpr (std::is_final_v<T>)
        return true; // no look inside: called every frame, as any component was
    else
        return FrameHookProbe<T>::kOverrides;
}
} // namespace detail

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
    /// Active itself and every ancestor too (kept up to date, not a walk up the tree).
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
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

    // Transform: position, rotation about z in degrees, scale. The world values are kept from
    // their last reading until this object or an ancestor moves.
    Vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vec3 p);
    float LocalRotation() const { return _localRotation; }
    void SetLocalRotation(float degrees);
    Vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vec3 s);
    Vec3 Position() const { return World().position; }
    void SetPosition(Vec3 world);
    float Rotation() const { return World().rotation; }
    void SetRotation(float worldDegrees);
    Vec3 LossyScale() const { return World().scale; }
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
    /// The world placement, affine as {a, b, c, d, tx, ty}: world = [a c; b d] * local + t.
    struct WorldCache {
        float affine[6];
        Vec3 position; // (tx, ty, the sum of the local z values up the tree)
        float rotation;
        Vec3 scale;
    };

    Component* Attach(std::unique_ptr<Component> component, bool hasFrameHook);
    const WorldCache& World() const {
        if (_worldDirty) ComputeWorld();
        return _world;
    }
    void ComputeWorld() const;
    template <class C> static std::uint32_t TypeIdOf(const C& c) { return c._typeId; }
    template <class C> static void SetTypeId(C& c, std::uint32_t id) { c._typeId = id; }
    /// Drops the kept world values of this object and its descendants. A stale object's
    /// descendants are all stale, so the walk stops at one.
    void InvalidateWorld();
    /// Brings ActiveInHierarchy of this object and its descendants in line with the tree.
    void UpdateActiveInHierarchy();

    Engine* _engine;
    std::string _name;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    mutable bool _worldDirty = true;
    bool _destroying = false;
    bool _persistent = false;
    Object* _parent = nullptr;
    std::vector<Object*> _children;
    Vec3 _localPosition;
    float _localRotation = 0;
    Vec3 _localScale = Vec3::One();
    std::vector<std::unique_ptr<Component>> _components;
    mutable WorldCache _world{};
};

template <class T, class... Args> T* Object::AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    SetTypeId(*raw, detail::ComponentTypeId<T>());
    Attach(std::move(owned), detail::HasFrameHook<T>());
    return raw;
}

template <class T> T* Object::GetComponent() const {
    for (const auto& c : _components)
        if (auto* t = detail::CastComponent<T>(c.get(), TypeIdOf(*c))) return t;
    return nullptr;
}

template <class T> std::vector<T*> Object::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components)
        if (auto* t = detail::CastComponent<T>(c.get(), TypeIdOf(*c))) out.push_back(t);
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
