#pragma once
// The bridge to the Android platform's classes: class and object handles, static fields, method
// calls and releases, as the engine's host offers them on a phone. A failed operation throws
// AndroidBridgeError. On the desktop there is none (Current() is nullptr).
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

/// A class or object on the Java side; 0 is none. Every handle obtained is released once.
using JavaHandle = std::uint64_t;
/// A call or constructor argument: a text or a handle.
using JavaArg = std::variant<std::string, JavaHandle>;

class AndroidBridgeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AndroidBridge {
public:
    /// The host's player class; its static object field "currentActivity" is the running
    /// activity.
    static constexpr std::string_view kPlayerClass = "games.torvane.engine.GamePlayer";

    virtual ~AndroidBridge() = default;

    virtual JavaHandle GetClass(std::string_view className) = 0;
    virtual JavaHandle NewObject(std::string_view className, const std::vector<JavaArg>& args) = 0;
    virtual std::string GetStaticString(JavaHandle javaClass, std::string_view field) = 0;
    virtual JavaHandle GetStaticObject(JavaHandle javaClass, std::string_view field) = 0;
    /// Calls a method that answers an object (its handle, 0 for a null answer).
    virtual JavaHandle Call(JavaHandle object, std::string_view method,
                            const std::vector<JavaArg>& args) = 0;
    virtual void CallVoid(JavaHandle object, std::string_view method,
                          const std::vector<JavaArg>& args) = 0;
    virtual JavaHandle CallStatic(JavaHandle javaClass, std::string_view method,
                                  const std::vector<JavaArg>& args) = 0;
    virtual void Release(JavaHandle handle) = 0;

    /// The current engine's bridge (not owned; nullptr, the desktop, clears).
    static void SetCurrent(AndroidBridge* bridge);
    static AndroidBridge* Current();
};

} // namespace platform
