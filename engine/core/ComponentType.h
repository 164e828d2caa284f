#pragma once
// Whether a component is a T, answered without a dynamic_cast after the first time: each
// component type gets a small number on its first AddComponent, and per T a table keeps what
// dynamic_cast said for each number. (A dynamic_cast that fails compares type names: it was the
// cost of every GetComponent.)
#include <array>
#include <atomic>
#include <cstdint>
#include <type_traits>

namespace engine {

class Component;

namespace detail {

/// 1, 2, 3... for each call; 0 is "no number".
std::uint32_t NextComponentTypeId();

template <class T> std::uint32_t ComponentTypeId() {
    static const std::uint32_t id = NextComponentTypeId();
    return id;
}

inline constexpr std::size_t kRememberedTypes = 512;
enum : std::uint8_t { kNotAsked = 0, kIsA = 1, kIsNot = 2 };
/// What dynamic_cast<T*> said of a component of each type number (types past the table are
/// asked every time).
template <class T> inline std::array<std::atomic<std::uint8_t>, kRememberedTypes> g_isA{};

/// `c` (whose type number is `typeId`) as a T, or nullptr.
template <class T, class C> T* CastComponent(C* c, std::uint32_t typeId) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        if (typeId == 0 || typeId >= kRememberedTypes) return dynamic_cast<T*>(c);
        std::atomic<std::uint8_t>& known = g_isA<T>[typeId];
        const std::uint8_t answer = known.load(std::memory_order_relaxed);
        if (answer == kIsNot) return nullptr;
        if (answer == kIsA) {
            if constexpr (requires { static_cast<T*>(c); })
                return static_cast<T*>(c);
            else
                return dynamic_cast<T*>(c); // an interface beside Component
        }
        T* t = dynamic_cast<T*>(c);
        known.store(t ? kIsA : kIsNot, std::memory_order_relaxed);
        return t;
    }
}

} // namespace detail
} // namespace engine
