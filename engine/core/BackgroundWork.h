#pragma once
// Work a thread does in the background (pictures and sounds made ahead at start-up) must not slow
// what the player waits for: the window opening, the first frames.

namespace engine {

/// Lowers the calling thread's scheduling priority; threads it starts afterwards inherit it.
/// Where the system does not allow it, nothing changes (the work only runs at normal priority).
void LowerThreadPriority();

} // namespace engine
