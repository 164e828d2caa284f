#pragma once
// Pointer and key state of the current frame. Events queued between frames are applied at the
// start of the next one, so "went down this frame" is seen by every component of that frame.
#include "engine/core/Math.h"

#include <bitset>
#include <vector>

namespace engine {

enum class Key { Escape, W, Space, Enter, Count };

class InputState {
public:
    // Queued by the runner or a test; positions in screen pixels, y down.
    void QueuePointerDown(Vec2 screen);
    void QueuePointerMove(Vec2 screen);
    void QueuePointerUp(Vec2 screen);
    void QueueKeyDown(Key key);

    /// Applies the queued events: called by the engine as the first step of a frame.
    void BeginFrame();

    bool PointerWentDown() const { return _down; }
    bool PointerWentUp() const { return _up; }
    bool PointerHeld() const { return _held; }
    Vec2 PointerPosition() const { return _position; }
    bool KeyWentDown(Key key) const { return _keys.test(static_cast<std::size_t>(key)); }

private:
    enum class Kind { Down, Move, Up, Key };
    struct Event {
        Kind kind;
        Vec2 position;
        Key key = Key::Escape;
    };
    std::vector<Event> _queue;
    bool _down = false, _up = false, _held = false;
    Vec2 _position;
    std::bitset<static_cast<std::size_t>(Key::Count)> _keys;
};

/// Static access to the current engine's input, as game code reads it.
class Input {
public:
    static bool PointerWentDown();
    static bool PointerWentUp();
    static bool PointerHeld();
    static Vec2 PointerPosition();
    static bool KeyWentDown(Key key);
};

} // namespace engine
