/*
 * Queued pointer and key events are folded into one frame's state by BeginFrame, in arrival order.
 * The static Input calls read that state through whichever engine is current. With no engine alive
 * they answer false, or the origin for the position.
 */
#include "engine/core/Input.h"

#include "engine/core/Engine.h"

namespace engine {

void InputState::QueuePointerDown(Vec2 p) {
    _queue.push_back({Kind::Down, p});
}
void InputState::QueuePointerMove(Vec2 p) {
    _queue.push_back({Kind::Move, p});
}
void InputState::QueuePointerUp(Vec2 p) {
    _queue.push_back({Kind::Up, p});
}
void InputState::QueueKeyDown(Key key) {
    _queue.push_back({Kind::Key, {}, key});
}

void InputState::BeginFrame() {
    // Went-down and went-up flags last one frame, while _held and _position carry over. A press
    // and release queued together leave both flags set and _held false, so a quick tap is still
    // seen.
    _down = _up = false;
    _keys.reset();
    for (const Event& e : _queue) {
        switch (e.kind) {
        case Kind::Down:
            _down = _held = true;
            _position = e.position;
            break;
        case Kind::Move:
            _position = e.position;
            break;
        case Kind::Up:
            _up = true;
            _held = false;
            _position = e.position;
            break;
        case Kind::Key:
            _keys.set(static_cast<std::size_t>(e.key));
            break;
        }
    }
    _queue.clear();
}

namespace {
InputState* Current() {
    Engine* e = Engine::Current();
    return e ? &e->GetInput() : nullptr;
}
} // namespace

bool Input::PointerWentDown() {
    return Current() && Current()->PointerWentDown();
}
bool Input::PointerWentUp() {
    return Current() && Current()->PointerWentUp();
}
bool Input::PointerHeld() {
    return Current() && Current()->PointerHeld();
}
Vec2 Input::PointerPosition() {
    return Current() ? Current()->PointerPosition() : Vec2{};
}
bool Input::KeyWentDown(Key key) {
    return Current() && Current()->KeyWentDown(key);
}

} // namespace engine
