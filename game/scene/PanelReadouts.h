#pragma once
// The top panel's readouts beside the board's own labels: the seconds left next to the time
// bar, the chain count's caption, and the preview of the chain being drawn.
namespace engine {
class Engine;
class Object;
} // namespace engine
class GameSprites;
class GlimmetScript;

void BuildPanelReadouts(engine::Engine& e, const GameSprites& s, engine::Object* panel,
                        GlimmetScript& board);
