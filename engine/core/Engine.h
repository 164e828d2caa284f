#pragma once
// The engine host: owns the scene, runs the frame, and holds the services game code reads.
//
// Frame order (StepFrame): input; first-frame calls of components that have not had one;
// fixed physics steps (0.02 s) with their events; per-frame calls in execution order; routines;
// LateFrame of the systems (render); then the flush: destroys whose time has come, scene loads.
#include "engine/core/AppIdentity.h"
#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/RunStatic.h"
#include "engine/core/Services.h"
#include "engine/core/System.h"
#include "engine/core/SystemLanguage.h"
#include "engine/core/Template.h"
#include "engine/routine/Scheduler.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

/// A developer's build (GLIMMET_DEBUG_BUILD): what the game allows only in debug builds.
#ifdef GLIMMET_DEBUG_BUILD
inline constexpr bool kDebugBuild = true;
#else
inline constexpr bool kDebugBuild = false;
#endif

struct EngineConfig {
    std::uint64_t seed = 1;
    double fixedStep = 0.02;
    /// A longer measured frame (back from the background, a debugger stop) counts as this long.
    double maxFrameStep = 0.1;
    int screenWidth = 1080;
    int screenHeight = 1920;
    SystemLanguage systemLanguage = SystemLanguage::English;
    bool debugBuild = kDebugBuild;
    /// Keep the log on in a player build too (--log; tests that read log lines).
    bool logAlways = false;
    AppIdentity app;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine game code talks to: the most recently created one still alive (engines may be
    /// destroyed in any order; none when all are gone).
    static Engine* Current();

    // Scene.
    Object* CreateObject(std::string name, Object* parent = nullptr);
    /// Builds a template's tree at the root or under a parent. Hooks of the new components run
    /// after the whole tree is built, so a template may set fields before OnCreate sees them.
    Object* Instantiate(const Template& t, Object* parent = nullptr, bool keepWorld = false);
    void Destroy(Object* object, float delaySeconds = 0);
    void Destroy(Component* component, float delaySeconds = 0);
    /// Destroys every object not marked DontDestroyOnLoad at the end of this frame, then builds
    /// the new scene.
    void LoadScene(std::function<void(Engine&)> build);

    template <class T> T* FindFirst(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindAll(bool includeInactive = false) const;
    Object* FindObject(std::string_view name) const;
    const std::vector<Object*>& Roots() const { return _roots; }
    std::size_t ObjectCount() const { return _objectCount; }
    std::size_t ComponentCount() const { return _components.size(); }

    /// Defers the hooks of components added while it lives, as Instantiate does.
    class Construction {
    public:
        explicit Construction(Engine& e) : _e(e) { ++_e._constructionDepth; }
        ~Construction() { _e.EndConstruction(); }
        Construction(const Construction&) = delete;
        Construction& operator=(const Construction&) = delete;

    private:
        Engine& _e;
    };

    // Frame.
    /// Runs one frame of `dt` seconds (capped at maxFrameStep).
    void StepFrame(double dt);
    std::uint64_t FrameCount() const { return _frame; }
    double RunningTime() const { return _time; }
    /// Seconds of frames run, also those under a cover (the running time stands still there).
    double UnscaledTime() const { return _unscaledTime; }
    float DeltaTime() const { return _deltaTime; }
    bool InFrame() const { return _inFrame; }
    /// Another screen covers the app, as a phone's full-screen ad does: from the next frame
    /// until it is lifted (nullptr), only the components under `cover` run; the rest of the
    /// scene, its routines, physics and the running time stand still. Rendering goes on.
    void SetCover(Object* cover);
    bool Covered() const { return _coveredNow; }

    // Application events, sent to every active component.
    void SendFocus(bool hasFocus);
    void SendPause(bool paused);
    void SendQuit();
    /// Delivers a collision to the object's active components (the physics module's events).
    void SendCollision(Object& target, const Collision& collision);

    // Services.
    InputState& GetInput() { return _input; }
    RandomSource& Rng() { return _random; }
    /// Random numbers for looks only (particles): they never shift the game's own draws.
    RandomSource& EffectsRng() { return _effectsRandom; }
    Scheduler& Routines() { return _scheduler; }
    AppSettings& Settings() { return _settings; }
    void Quit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }
    /// Records the address and hands it to the opener; false when the opener could not open it.
    bool OpenURL(const std::string& url);
    const std::vector<std::string>& OpenedUrls() const { return _openedUrls; }
    /// Where OpenURL goes besides the record (the windowed runner opens a browser); it tells
    /// whether the address could be opened.
    void SetUrlOpener(std::function<bool(const std::string&)> opener) {
        _urlOpener = std::move(opener);
    }
    void SetClipboardText(const std::string& text);
    const std::string& ClipboardText() const { return _clipboardText; }
    /// Where SetClipboardText goes besides the record (the windowed runner: the system's).
    void SetClipboardWriter(std::function<void(const std::string&)> writer) {
        _clipboardWriter = std::move(writer);
    }
    int ScreenWidth() const { return _config.screenWidth; }
    int ScreenHeight() const { return _config.screenHeight; }
    void SetScreenSize(int w, int h);
    engine::SystemLanguage SystemLanguage() const { return _config.systemLanguage; }
    void SetSystemLanguage(engine::SystemLanguage language) { _config.systemLanguage = language; }
    const AppIdentity& App() const { return _config.app; }
    /// Where the app keeps its files: the folder set by SetDataPath, else the app's data folder
    /// under the user's data home (DefaultDataPath).
    std::filesystem::path DataPath() const;
    /// Sets (or, with an empty path, clears) the data directory (--data-dir, a test's folder).
    void SetDataPath(std::filesystem::path path) { _dataPath = std::move(path); }
    bool IsDebugBuild() const { return _config.debugBuild; }
    /// Whether the game should keep its log on: a debug build, or one asked to log.
    bool LogWanted() const { return _config.debugBuild || _config.logAlways; }

    /// Systems are driven in the order they were added; the engine does not own them.
    void AddSystem(System* system);
    void RemoveSystem(System* system);
    /// A typed slot for a service of another module (physics world, renderer, preference store).
    /// The engine does not own it: whoever installs one takes it off again before it goes.
    template <class S> S* Service() const;
    template <class S> void SetService(S* service);
    /// Per-engine state of a static facade (a warned-once flag), made on first use and gone
    /// with the engine.
    template <class T> T& FacadeState();

    Entity* Resolve(SlotId id) const;

private:
    friend class Object;
    friend class Component;
    friend std::uint32_t CurrentRunId();
    struct Slot {
        Entity* entity = nullptr;
        std::uint32_t generation = 1;
    };
    struct PendingDestroy {
        SlotId id;
        double time;
    };

    SlotId AllocateSlot(Entity* e);
    void FreeSlot(SlotId id);
    void Register(Component* c, bool hasFrameHook);
    void EndConstruction();
    /// Brings a component's hooks in line with whether it is active and enabled.
    void Refresh(Component* c);
    void RefreshTree(Object* o);
    void RemoveRoot(Object* o);
    void QueueFirstFrame(Component* c);
    void FirstFramePass();
    /// The execution order: lower order first, then creation order.
    static bool RunsBefore(const Component* a, const Component* b);
    /// Destroyed without delay: it goes at the end of this frame.
    static bool DestroyPending(const Component* c);
    void FramePass();
    /// Whether the component runs this frame: always, unless a cover stands over the app.
    bool RunsThisFrame(const Component* c) const;
    void Flush();
    void DestroyNow(Object* o);
    void DestroyComponentNow(Component* c);
    void MarkDead(Component* c); // and notes which lists the next flush prunes
    void FreeObjectTree(Object* o);
    template <class F> void ForEachLive(F&& f);
    /// Calls f(T*) for the live components that are a T, type by type (each in execution order).
    template <class T, class F> void ForEachOfType(bool includeInactive, F&& f) const;

    EngineConfig _config;
    std::uint32_t _serial;
    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _freeSlots;
    std::vector<Object*> _roots;
    std::size_t _objectCount = 0;
    std::vector<Component*> _components;          // sorted by (order, sequence)
    std::vector<Component*> _framed;              // started ones that override OnFrame, in order
    std::vector<std::vector<Component*>> _byType; // by type number, each in the same order
    // Lists holding components dead since the last flush: only these are pruned then.
    bool _framedDied = false;
    std::vector<std::uint32_t> _diedTypes;
    std::vector<bool> _typeDied; // by type number
    std::vector<Component*> _snapshot;
    std::vector<SlotId> _unstarted;
    std::vector<Component*> _pendingHooks;
    int _constructionDepth = 0;
    std::uint64_t _sequence = 0;
    std::vector<PendingDestroy> _pendingDestroy;
    std::vector<Object*> _graveyard; // freed at the end of the flush, after _components is pruned
    std::vector<std::unique_ptr<Component>> _componentGraveyard;
    std::vector<std::function<void(Engine&)>> _sceneLoads;
    std::vector<System*> _systems;
    std::unordered_map<std::type_index, void*> _services;
    std::unordered_map<std::type_index, std::shared_ptr<void>> _facadeStates;

    Scheduler _scheduler;
    InputState _input;
    RandomSource _random;
    RandomSource _effectsRandom;
    AppSettings _settings;
    std::uint64_t _frame = 0;
    double _time = 0;
    double _unscaledTime = 0;
    double _fixedAccumulator = 0;
    float _deltaTime = 0;
    bool _inFrame = false;
    SlotId _cover;            // the object that covers the app, as asked
    bool _coveredNow = false; // this frame runs under the cover
    bool _quitRequested = false;
    bool _logWasEnabled;
    std::vector<std::string> _openedUrls;
    std::function<bool(const std::string&)> _urlOpener;
    std::string _clipboardText;
    std::function<void(const std::string&)> _clipboardWriter;
    std::filesystem::path _dataPath;
};

template <class T, class F> void Engine::ForEachOfType(bool includeInactive, F&& f) const {
    for (std::size_t id = 1; id < _byType.size(); ++id) {
        const std::vector<Component*>& list = _byType[id];
        const auto typeId = static_cast<std::uint32_t>(id);
        if (list.empty() || !detail::CastComponent<T>(list.front(), typeId)) continue;
        for (Component* c : list)
            if (!c->_dead && (includeInactive || c->IsActiveAndEnabled()))
                f(c, detail::CastComponent<T>(c, typeId));
    }
}

template <class T> T* Engine::FindFirst(bool includeInactive) const {
    const Component* first = nullptr;
    T* found = nullptr;
    ForEachOfType<T>(includeInactive, [&](const Component* c, T* t) {
        if (!first || RunsBefore(c, first)) first = c, found = t;
    });
    return found;
}

template <class T> std::vector<T*> Engine::FindAll(bool includeInactive) const {
    std::vector<std::pair<const Component*, T*>> found;
    bool ordered = true;
    ForEachOfType<T>(includeInactive, [&](const Component* c, T* t) {
        if (!found.empty() && !RunsBefore(found.back().first, c)) ordered = false;
        found.emplace_back(c, t);
    });
    if (!ordered)
        std::sort(found.begin(), found.end(),
                  [](const auto& a, const auto& b) { return RunsBefore(a.first, b.first); });
    std::vector<T*> out;
    out.reserve(found.size());
    for (const auto& [c, t] : found)
        out.push_back(t);
    return out;
}

template <class S> S* Engine::Service() const {
    auto it = _services.find(std::type_index(typeid(S)));
    return it == _services.end() ? nullptr : static_cast<S*>(it->second);
}

template <class S> void Engine::SetService(S* service) {
    if (service)
        _services[std::type_index(typeid(S))] = service;
    else
        _services.erase(std::type_index(typeid(S)));
}

template <class T> T& Engine::FacadeState() {
    std::shared_ptr<void>& slot = _facadeStates[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
}

/// The current engine's service S: what a static facade the game calls (Prefs,
/// LocalizationManager, Analytics...) forwards to. nullptr without an engine or without one.
template <class S> S* CurrentService() {
    Engine* engine = Engine::Current();
    return engine ? engine->Service<S>() : nullptr;
}

/// Installs (or, with nullptr, removes) S on the current engine; false, logged, without an
/// engine: a service lives in an engine, never beside it.
bool HasEngineFor(std::string_view service);
template <class S> bool SetCurrentService(S* service, std::string_view name) {
    if (!Engine::Current() && !service) return true; // nothing to take off
    if (!HasEngineFor(name)) return false;
    Engine::Current()->SetService<S>(service);
    return true;
}

} // namespace engine
