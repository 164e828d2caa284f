#pragma once
// An object template: a function that builds an object tree and returns its root.
#include <functional>
#include <string>

namespace engine {

class Object;
class Engine;

struct Template {
    std::string name;
    std::function<Object*(Engine&)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

} // namespace engine
