#pragma once
// What the engine's labels need of a localization package: the text of a term in the current
// language, and word when that changes. The game publishes one as the engine service
// Translator (engine.SetService<Translator>); without one, labels show their term names.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Translator {
public:
    using Token = std::uint64_t; ///< 0 is never issued
    using Listener = std::function<void()>;

    virtual ~Translator() = default;
    /// The term's text in the current language.
    virtual std::string Translate(std::string_view term) const = 0;
    /// `listener` runs after every change of what Translate gives (a new language, a reload).
    /// Listeners may (un)subscribe from inside a call.
    virtual Token Subscribe(Listener listener) = 0;
    /// Unknown or already removed tokens are ignored.
    virtual void Unsubscribe(Token token) = 0;
};

} // namespace engine
