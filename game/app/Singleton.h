#pragma once
// A scene component of which one live instance is wanted for the whole run: `Instance()` finds
// it in the loaded scenes or creates it, and marks it to survive scene loads. Once any T has
// been destroyed the lookup refuses for the rest of the run, so that code running during
// shutdown cannot bring the object back.
//
// T derives from Singleton<T> and names itself: `static constexpr std::string_view FullName`.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RunStatic.h"

#include <mutex>
#include <string>

namespace Torvane::Utils {

template <class T> class Singleton : public engine::Component {
public:
    /// The T component, or nullptr during and after shutdown (and without an engine).
    static T* Instance();

protected:
    Singleton() = default;
    /// Closes the lookup for the rest of the run. An override calls this first.
    void OnDestroy() override { *applicationIsQuitting = true; }

private:
    static std::string Name() { return std::string(T::FullName); }

    inline static engine::Ref<T> _instance;
    // Re-entrant: T's creation handler, run inside the lock, may look itself up.
    inline static std::recursive_mutex _lock;
    inline static engine::RunStatic<bool> applicationIsQuitting{false};
};

template <class T> T* Singleton<T>::Instance() {
    using engine::Log;
    if (*applicationIsQuitting) {
        Log::Warning("{Singleton} Instance '" + Name() +
                     "' already destroyed on application quit. Won't create again - returning "
                     "null.");
        return nullptr;
    }
    if (T* cached = _instance.Get()) return cached;
    engine::Engine* host = engine::Engine::Current();
    if (!host) return nullptr;

    std::lock_guard guard(_lock);
    if (T* cached = _instance.Get()) return cached; // filled while this caller waited
    _instance = host->FindFirst<T>();
    if (host->FindAll<T>().size() >= 2) {
        Log::Error("{Singleton} Something went really wrong  - there should never be more than 1 "
                   "singleton! Reopening the scene might fix it.");
        return _instance.Get();
    }
    if (!_instance) {
        engine::Object* holder = host->CreateObject(engine::Object::kDefaultName);
        _instance = holder->AddComponent<T>(); // T's creation handler runs here
        holder->SetName("(singleton) " + Name());
        Log::Info("{Singleton} An instance of " + Name() + " is needed in the scene, so '" +
                  holder->ToString() + "' was created with DontDestroyOnLoad.");
    } else {
        Log::Info("{Singleton} Using instance already created: " + _instance->Owner().Name());
    }
    _instance->Owner().DontDestroyOnLoad();
    return _instance.Get();
}

} // namespace Torvane::Utils
