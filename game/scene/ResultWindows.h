#pragma once
// The win and the game-over window: the level's numbers, the score counted up, the stars.

namespace engine {
class Engine;
class Object;
} // namespace engine
class GameSprites;

/// Puts a MenuWin with its fields and buttons on `window` (a window made by ui::Window).
void BuildResultWindow(engine::Engine& e, const GameSprites& s, engine::Object* window, bool win);
