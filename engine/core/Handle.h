#pragma once
// Handles to scene objects and components that go stale instead of dangling.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

/// A slot of the engine's slot map; a slot's generation grows each time it is freed, so an old
/// id never matches the entity that reuses the slot.
struct SlotId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0: never a live entity
    std::uint32_t engine = 0;     // which engine made it: a static handle outlives a test's engine
    constexpr bool operator==(const SlotId&) const = default;
    constexpr bool IsNull() const { return generation == 0; }
    constexpr std::uint64_t Packed() const { return (std::uint64_t(generation) << 32) | index; }
};

/// Base of everything a handle can point to: scene objects and components.
class Entity {
public:
    Entity() = default;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    virtual ~Entity() = default;
    SlotId Slot() const { return _slot; }

private:
    friend class Engine;
    SlotId _slot;
};

/// Looks a slot up in the current engine: the entity while it lives, else nullptr. O(1).
Entity* ResolveSlot(SlotId id);

/// A handle that compares equal to nullptr from the end-of-frame flush that destroys its target.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _id(target ? static_cast<const Entity*>(target)->Slot() : SlotId{}) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : _id(other.Id()) {}

    /// The target while it lives, else nullptr.
    T* Get() const { return static_cast<T*>(ResolveSlot(_id)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    SlotId Id() const { return _id; }

    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    /// Two handles are equal when they name the same live target, or when both are null.
    template <class U> bool operator==(const Ref<U>& other) const {
        const bool aliveA = Get() != nullptr, aliveB = other.Get() != nullptr;
        if (!aliveA || !aliveB) return aliveA == aliveB;
        return _id == other.Id();
    }
    bool operator==(const T* other) const { return *this == Ref(const_cast<T*>(other)); }

private:
    SlotId _id;
};

} // namespace engine
