/*
 * Runs scenes of objects and components frame by frame and decides when each component's hooks
 * fire. Creation links entities into the tree and gives them generation-checked slots, and Refresh
 * then compares each component's state with the hooks it has already had. StepFrame drives first
 * frames, physics steps, per-frame calls, routines and systems in that order, and ends in Flush.
 * Destruction has two stages: hooks run and slots are freed first, while memory stays allocated
 * until Flush has pruned the lists of raw pointers. Code that calls hooks in a loop therefore
 * holds handles, or pointers that stay allocated until the flush.
 */
#include "engine/core/Engine.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
// The live engines in the order they were made; the current one is the last. An engine leaves
// wherever it stands, so destroying them out of order never leaves a freed one current.
std::vector<Engine*>& LiveEngines() {
    static std::vector<Engine*> live;
    return live;
}
Engine* g_current = nullptr; // LiveEngines().back(), kept apart for the handle lookups
// Raised before use, so the first engine gets 1 and 0 can mean "no engine" in CurrentRunId.
std::uint32_t g_engineSerial = 0;
// Slack for comparing summed frame times with a due time: a destroy due at 2.5 still goes when the
// clock reads 2.4999995.
constexpr double kTimeEpsilon = 1e-6;

} // namespace

// Looks only in the current engine. A handle from another live engine carries a different serial,
// so it gives nullptr here.
Entity* ResolveSlot(SlotId id) {
    return g_current ? g_current->Resolve(id) : nullptr;
}

Engine* Engine::Current() {
    return g_current;
}

bool HasEngineFor(std::string_view service) {
    if (g_current) return true;
    Log::Error(std::string(service) + ": no engine to hold it; it is not installed");
    return false;
}

std::uint32_t CurrentRunId() {
    return g_current ? g_current->_serial : 0;
}

Engine::Engine(EngineConfig config)
    : _config(std::move(config)), _serial(++g_engineSerial), _logWasEnabled(Log::Enabled()) {
    _random.Seed(_config.seed);
    _effectsRandom.Seed(_config.seed ^ 0x5DEECE66Dull);
    _slots.emplace_back(); // index 0 stays unused
    LiveEngines().push_back(this);
    g_current = this;
}

// Routines stop first so that none is left running against a scene being torn down. DestroyNow
// takes each root out of the list, which ends the loop, and roots made by destroy hooks are taken
// too. The flush then frees the memory, and the second StopAll catches routines those hooks
// started.
Engine::~Engine() {
    _scheduler.StopAll();
    while (!_roots.empty())
        DestroyNow(_roots.back());
    Flush();
    _scheduler.StopAll();
    std::vector<Engine*>& live = LiveEngines();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    g_current = live.empty() ? nullptr : live.back();
    Log::SetEnabled(_logWasEnabled); // the game may have switched it for its run
}

std::filesystem::path Engine::DataPath() const {
    return _dataPath.empty() ? DefaultDataPath(_config.app.dataFolder) : _dataPath;
}

// Reuses the most recently freed index before growing the table. If index 5 was freed at
// generation 1, the next entity gets index 5 with generation 2, so old handles to generation 1 no
// longer resolve.
SlotId Engine::AllocateSlot(Entity* e) {
    std::uint32_t index;
    if (!_freeSlots.empty()) {
        index = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    _slots[index].entity = e;
    e->_slot = SlotId{index, _slots[index].generation, _serial};
    return e->_slot;
}

void Engine::FreeSlot(SlotId id) {
    Slot& s = _slots[id.index];
    s.entity = nullptr;
    // Raising the generation is what invalidates every handle given out for this slot.
    if (++s.generation == 0) s.generation = 1; // 0 is the null generation
    _freeSlots.push_back(id.index);
}

// The serial is checked before the index, because an index from another engine could point at an
// unrelated entity in this table.
Entity* Engine::Resolve(SlotId id) const {
    if (id.IsNull() || id.engine != _serial || id.index >= _slots.size()) return nullptr;
    const Slot& s = _slots[id.index];
    return s.generation == id.generation ? s.entity : nullptr;
}

// The new object is allocated here and deleted only in Flush, after FreeObjectTree has put it in
// the graveyard.
Object* Engine::CreateObject(std::string name, Object* parent) {
    auto* o = new Object(*this, std::move(name));
    AllocateSlot(o);
    ++_objectCount;
    o->_parent = parent;
    o->_activeInHierarchy = !parent || parent->_activeInHierarchy;
    if (parent)
        parent->_children.push_back(o);
    else
        _roots.push_back(o);
    return o;
}

void Engine::RemoveRoot(Object* o) {
    _roots.erase(std::remove(_roots.begin(), _roots.end(), o), _roots.end());
}

Object* Engine::Instantiate(const Template& t, Object* parent, bool keepWorld) {
    if (!t.build) {
        Log::Error("instantiating an empty template \"" + t.name + "\"");
        return nullptr;
    }
    // The scope outlives SetParent, so the deferred hooks see the tree already in its final place.
    Construction scope(*this);
    Object* root = t.build(*this);
    if (root && parent) root->SetParent(parent, keepWorld);
    return root;
}

// The type number must be set before this call, since it picks the list. The execution order is
// read once and kept: changing what ExecutionOrder returns later does not move the component. A
// new component has the highest sequence, so it lands after all others of equal order.
void Engine::Register(Component* c, bool hasFrameHook) {
    AllocateSlot(c);
    c->_sequence = ++_sequence;
    c->_order = c->ExecutionOrder();
    auto pos = std::upper_bound(_components.begin(), _components.end(), c, &Engine::RunsBefore);
    _components.insert(pos, c);
    // It joins the frame pass when it starts: most components of hidden windows never do.
    c->_frameHook = hasFrameHook;
    if (_byType.size() <= c->_typeId) _byType.resize(c->_typeId + 1);
    auto& ofType = _byType[c->_typeId];
    ofType.insert(std::upper_bound(ofType.begin(), ofType.end(), c, &Engine::RunsBefore), c);
    if (_constructionDepth > 0)
        _pendingHooks.push_back(c);
    else
        Refresh(c);
}

// Only the outermost scope runs the hooks: with a template instantiated inside another, depth goes
// 2 to 1 and returns, then 1 to 0 and proceeds. The queue is turned into handles and cleared
// first, because a hook may open a scope of its own and fill it again. A component queued twice is
// harmless, as its second Refresh finds nothing changed.
void Engine::EndConstruction() {
    if (--_constructionDepth > 0) return;
    std::vector<SlotId> pending;
    pending.reserve(_pendingHooks.size());
    for (Component* c : _pendingHooks)
        pending.push_back(c->Slot());
    _pendingHooks.clear();
    for (SlotId id : pending)
        if (auto* c = static_cast<Component*>(Resolve(id))) Refresh(c);
}

// Safe to call repeatedly: the flags record which hooks have run, so only a change of state calls
// one. OnCreate needs just an active object, while OnEnable also needs the component itself
// enabled.
void Engine::Refresh(Component* c) {
    if (c->_dead) return;
    if (_constructionDepth > 0) {
        _pendingHooks.push_back(c);
        return;
    }
    const SlotId id = c->Slot();
    if (!c->_created && c->_owner->ActiveInHierarchy()) {
        c->_created = true;
        c->OnCreate();
        // OnCreate is game code, so the component is looked up again before it is touched further.
        if (Resolve(id) != c || c->_dead) return;
    }
    // Worked out after OnCreate, which may have switched the component or its object off.
    const bool want = c->_created && c->IsActiveAndEnabled();
    if (want && !c->_notifiedEnabled) {
        // Set before the hook, so that a Refresh caused from inside OnEnable does not call it a
        // second time.
        c->_notifiedEnabled = true;
        QueueFirstFrame(c);
        c->OnEnable();
    } else if (!want && c->_notifiedEnabled) {
        c->_notifiedEnabled = false;
        // Routines stop when the object goes inactive; disabling only the component leaves them
        // running.
        if (!c->_owner->ActiveInHierarchy()) _scheduler.StopOwner(id.Packed());
        c->OnDisable();
    }
}

// Collects handles for the whole tree before calling any hook, since hooks may change the tree.
// Children are pushed in reverse so they pop in order: a root A with children B and C is refreshed
// as A, B, C.
void Engine::RefreshTree(Object* o) {
    std::vector<SlotId> ids;
    std::vector<Object*> stack{o};
    while (!stack.empty()) {
        Object* cur = stack.back();
        stack.pop_back();
        for (auto& c : cur->_components)
            ids.push_back(c->Slot());
        for (auto it = cur->_children.rbegin(); it != cur->_children.rend(); ++it)
            stack.push_back(*it);
    }
    for (SlotId id : ids)
        if (auto* c = static_cast<Component*>(Resolve(id))) Refresh(c);
}

void Engine::Destroy(Object* object, float delaySeconds) {
    if (!object) return;
    // The mark keeps the object and everything below it from getting a first frame before the
    // flush. A delayed destroy sets no mark, so the object runs normally until its time.
    if (delaySeconds <= 0) object->_destroying = true;
    // A handle is queued, not a pointer, so destroying the same object twice is harmless: the
    // second entry no longer resolves. With the clock at 2.0 and a delay of 0.5 the entry falls
    // due at 2.5.
    _pendingDestroy.push_back({object->Slot(), _time + std::max(0.0f, delaySeconds)});
}

void Engine::Destroy(Component* component, float delaySeconds) {
    if (!component) return;
    if (delaySeconds <= 0) component->_destroying = true;
    _pendingDestroy.push_back({component->Slot(), _time + std::max(0.0f, delaySeconds)});
}

void Engine::LoadScene(std::function<void(Engine&)> build) {
    _sceneLoads.push_back(std::move(build));
}

Object* Engine::FindObject(std::string_view name) const {
    for (Object* r : _roots) {
        if (r->_name == name) return r;
        if (Object* found = r->FindChild(name)) return found;
    }
    return nullptr;
}

void Engine::SetScreenSize(int w, int h) {
    _config.screenWidth = w;
    _config.screenHeight = h;
}

bool Engine::OpenURL(const std::string& url) {
    _openedUrls.push_back(url);
    // Without an opener, recording the address counts as success.
    return !_urlOpener || _urlOpener(url);
}

void Engine::SetClipboardText(const std::string& text) {
    _clipboardText = text;
    if (_clipboardWriter) _clipboardWriter(text);
}

void Engine::AddSystem(System* system) {
    if (std::find(_systems.begin(), _systems.end(), system) == _systems.end())
        _systems.push_back(system);
}

void Engine::RemoveSystem(System* system) {
    _systems.erase(std::remove(_systems.begin(), _systems.end(), system), _systems.end());
}

// Works on handles taken beforehand: components added by a call are not visited, and ones
// destroyed meanwhile are skipped.
template <class F> void Engine::ForEachLive(F&& f) {
    std::vector<SlotId> ids;
    ids.reserve(_components.size());
    for (Component* c : _components)
        ids.push_back(c->Slot());
    for (SlotId id : ids)
        if (auto* c = static_cast<Component*>(Resolve(id)); c && !c->_dead) f(c);
}

void Engine::SendFocus(bool hasFocus) {
    ForEachLive([&](Component* c) {
        if (c->_created && c->IsActiveAndEnabled()) c->OnFocus(hasFocus);
    });
}

void Engine::SendPause(bool paused) {
    ForEachLive([&](Component* c) {
        if (c->_created && c->IsActiveAndEnabled()) c->OnPause(paused);
    });
}

// Unlike focus and pause, this also reaches hidden or disabled components, as long as they have
// had OnCreate.
void Engine::SendQuit() {
    ForEachLive([&](Component* c) {
        if (c->_created) c->OnQuit();
    });
}

void Engine::SendCollision(Object& target, const Collision& collision) {
    std::vector<SlotId> ids;
    ids.reserve(target._components.size());
    for (auto& c : target._components)
        ids.push_back(c->Slot());
    for (SlotId id : ids)
        if (auto* c = static_cast<Component*>(Resolve(id));
            c && !c->_dead && c->_created && c->IsActiveAndEnabled())
            c->OnCollision(collision);
}

void Engine::StepFrame(double dt) {
    assert(!_inFrame && "StepFrame is not re-entrant");
    _inFrame = true;
    // Negative times become 0, and with the default cap a 3 second gap counts as 0.1.
    dt = std::clamp(dt, 0.0, _config.maxFrameStep);
    _unscaledTime += dt;
    // A cover asked for during the last frame takes effect as a whole frame begins, so that no
    // frame runs half of the scene.
    _coveredNow = Resolve(_cover) != nullptr;
    if (_coveredNow) dt = 0; // the game's clock stands still beneath it
    _deltaTime = static_cast<float>(dt);
    ++_frame;
    _time += dt;
    _scheduler.SetClock(_frame, _time);

    _input.BeginFrame();
    FirstFramePass();

    // A copy, so systems may be added or removed during the frame. One removed midway is still
    // called from this copy, so it must stay alive until the frame ends.
    const std::vector<System*> systems = _systems;
    _fixedAccumulator += dt;
    // Time left over is carried on: with a step of 0.02, a frame of 0.05 runs two steps and keeps
    // 0.01, and the next 0.05 runs three. The small slack keeps rounding from losing a step that
    // is exactly due.
    while (_fixedAccumulator + 1e-9 >= _config.fixedStep) {
        _fixedAccumulator -= _config.fixedStep;
        for (System* s : systems)
            s->FixedStep(static_cast<float>(_config.fixedStep));
    }

    FramePass();
    if (!_coveredNow) _scheduler.ResumeDue();
    for (System* s : systems)
        s->LateFrame();
    Flush();
    _inFrame = false;
}

void Engine::QueueFirstFrame(Component* c) {
    if (c->_started || c->_queuedStart) return;
    c->_queuedStart = true;
    _unstarted.push_back(c->Slot());
}

// Only components that have been enabled wait here; one hidden since is dropped and comes back
// when it is shown again, so hidden windows cost nothing per frame.
void Engine::FirstFramePass() {
    if (_unstarted.empty()) return;
    // Raw pointers are enough here, because memory is released only in Flush, after this pass.
    std::vector<Component*> due;
    for (SlotId id : _unstarted) {
        auto* c = static_cast<Component*>(Resolve(id));
        if (!c || c->_dead || c->_started) continue;
        c->_queuedStart = false;
        if (c->_created && c->IsActiveAndEnabled()) due.push_back(c);
    }
    _unstarted.clear(); // components enabled during this pass queue here for the next frame
    std::sort(due.begin(), due.end(), &Engine::RunsBefore);
    for (Component* c : due) {
        // An earlier call in this pass may have hidden it; then it waits for its next showing.
        if (c->_dead || c->_started) continue;
        if (DestroyPending(c)) continue;        // gone at this frame's flush: it never starts
        if (!c->IsActiveAndEnabled()) continue; // hidden meanwhile: queued again when shown
        if (!RunsThisFrame(c)) { // held under a cover: it starts once the cover is lifted
            // The queued flag was cleared above, so this puts it in the list for the next frame.
            QueueFirstFrame(c);
            continue;
        }
        c->_started = true;
        if (c->_frameHook) {
            // Joining here, ahead of FramePass, means a component gets OnFirstFrame and its first
            // OnFrame in the same frame.
            c->_framed = true;
            _framed.insert(std::upper_bound(_framed.begin(), _framed.end(), c, &Engine::RunsBefore),
                           c);
        }
        c->OnFirstFrame();
    }
}

bool Engine::RunsBefore(const Component* a, const Component* b) {
    return a->_order != b->_order ? a->_order < b->_order : a->_sequence < b->_sequence;
}

// Destroy marks only the object it was given, so the parents have to be searched as well.
bool Engine::DestroyPending(const Component* c) {
    if (c->_destroying) return true;
    for (const Object* o = c->_owner; o; o = o->_parent)
        if (o->_destroying) return true;
    return false;
}

void Engine::FramePass() {
    _snapshot = _framed;
    for (Component* c : _snapshot)
        if (!c->_dead && c->_started && c->IsActiveAndEnabled() && RunsThisFrame(c)) c->OnFrame();
}

// Holding a handle means that destroying the cover lifts it: from the next frame it no longer
// resolves.
void Engine::SetCover(Object* cover) {
    _cover = cover ? cover->Slot() : SlotId{};
}

bool Engine::RunsThisFrame(const Component* c) const {
    if (!_coveredNow) return true;
    const Entity* cover = Resolve(_cover);
    for (const Object* o = c->_owner; o; o = o->_parent)
        if (o == cover) return true;
    return false;
}

void Engine::DestroyNow(Object* o) {
    if (Resolve(o->Slot()) != o) return;
    // Hooks first, for the whole tree, while everything still resolves.
    std::vector<SlotId> comps;
    std::vector<Object*> stack{o};
    while (!stack.empty()) {
        Object* cur = stack.back();
        stack.pop_back();
        cur->_destroying = true;
        for (auto& c : cur->_components)
            comps.push_back(c->Slot());
        for (Object* ch : cur->_children)
            stack.push_back(ch);
    }
    // Each component is resolved again, since an earlier hook may have changed things. OnDisable
    // goes only to those that had OnEnable, and OnDestroy only to those that had OnCreate.
    for (SlotId id : comps) {
        auto* c = static_cast<Component*>(Resolve(id));
        if (!c || c->_dead) continue;
        _scheduler.StopOwner(id.Packed());
        if (c->_notifiedEnabled) {
            c->_notifiedEnabled = false;
            c->OnDisable();
        }
        if (c->_created) c->OnDestroy();
    }
    if (Resolve(o->Slot()) != o) return;
    if (o->_parent) {
        auto& siblings = o->_parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
        o->_parent = nullptr;
    } else {
        RemoveRoot(o);
    }
    FreeObjectTree(o);
}

// Expects the hooks to have run already. Systems are told of each component before its slot is
// freed, so its handle still resolves during that call.
void Engine::FreeObjectTree(Object* o) {
    // Out of the tree now (its parent link is cut before this call).
    o->_activeInHierarchy = o->_activeSelf;
    o->_worldDirty = true;
    for (Object* ch : o->_children) {
        ch->_parent = nullptr;
        FreeObjectTree(ch);
    }
    o->_children.clear();
    for (auto& c : o->_components) {
        if (c->_dead) continue;
        MarkDead(c.get());
        _scheduler.StopOwner(c->Slot().Packed());
        for (System* s : _systems)
            s->ComponentDestroyed(*c);
        FreeSlot(c->Slot());
    }
    FreeSlot(o->Slot());
    --_objectCount;
    _graveyard.push_back(o);
}

void Engine::DestroyComponentNow(Component* c) {
    if (c->_dead) return;
    const SlotId id = c->Slot();
    _scheduler.StopOwner(id.Packed());
    if (c->_notifiedEnabled) {
        c->_notifiedEnabled = false;
        c->OnDisable();
    }
    if (c->_created) c->OnDestroy();
    if (Resolve(id) != c || c->_dead) return;
    MarkDead(c);
    for (System* s : _systems)
        s->ComponentDestroyed(*c);
    FreeSlot(id);
    auto& list = c->_owner->_components;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == c) {
            // Ownership moves to the graveyard because the sorted lists still point at the
            // component until Flush prunes them.
            _componentGraveyard.push_back(std::move(*it));
            list.erase(it);
            break;
        }
    }
}

void Engine::MarkDead(Component* c) {
    c->_dead = true;
    _framedDied = _framedDied || c->_framed;
    if (_typeDied.size() <= c->_typeId) _typeDied.resize(c->_typeId + 1);
    // The flag keeps each type number in the list once, however many of its components die.
    if (!_typeDied[c->_typeId]) {
        _typeDied[c->_typeId] = true;
        _diedTypes.push_back(c->_typeId);
    }
}

void Engine::Flush() {
    // Destroy hooks may destroy more; take those in the same flush, a bounded number of rounds.
    for (int round = 0; round < 16 && !_pendingDestroy.empty(); ++round) {
        std::vector<PendingDestroy> pending;
        // Swapped out so that destroy hooks can queue more while this batch is walked; those are
        // taken in the next round. What remains after 16 rounds waits for the next flush.
        pending.swap(_pendingDestroy);
        bool any = false;
        for (const PendingDestroy& p : pending) {
            if (p.time > _time + kTimeEpsilon) {
                _pendingDestroy.push_back(p);
                continue;
            }
            Entity* e = Resolve(p.id);
            if (!e) continue;
            any = true;
            if (auto* o = dynamic_cast<Object*>(e))
                DestroyNow(o);
            else if (auto* c = dynamic_cast<Component*>(e))
                DestroyComponentNow(c);
        }
        // When only entries not yet due remain, another round would just queue them again.
        if (!any) break;
    }

    if (!_sceneLoads.empty()) {
        // Taken out first, so a load requested while a scene is being built waits for the next
        // flush. Several queued loads run in order, each replacing the non-persistent roots of the
        // one before.
        auto loads = std::move(_sceneLoads);
        _sceneLoads.clear();
        for (auto& build : loads) {
            std::vector<Object*> doomed;
            for (Object* r : _roots)
                if (!r->_persistent) doomed.push_back(r);
            for (Object* r : doomed)
                DestroyNow(r);
            // Closes at the end of each pass, so a scene's hooks run once it is fully built and
            // before the next load.
            Construction scope(*this);
            build(*this);
        }
    }

    // Pruning must come before deleting, because the test reads the dead flag through the pointers
    // in these lists.
    if (!_graveyard.empty() || !_componentGraveyard.empty()) {
        const auto dead = [](const Component* c) { return c->_dead; };
        _components.erase(std::remove_if(_components.begin(), _components.end(), dead),
                          _components.end());
        // Only the lists that held one of the dead are walked again.
        if (_framedDied)
            _framed.erase(std::remove_if(_framed.begin(), _framed.end(), dead), _framed.end());
        _framedDied = false;
        for (std::uint32_t type : _diedTypes) {
            auto& ofType = _byType[type];
            ofType.erase(std::remove_if(ofType.begin(), ofType.end(), dead), ofType.end());
            _typeDied[type] = false;
        }
        _diedTypes.clear();
        _pendingHooks.erase(std::remove_if(_pendingHooks.begin(), _pendingHooks.end(),
                                           [](const Component* c) { return c->_dead; }),
                            _pendingHooks.end());
        for (Object* o : _graveyard)
            delete o;
        _graveyard.clear();
        _componentGraveyard.clear();
    }
}

} // namespace engine
