#pragma once
// The start scene's advertising: the ads manager with its network adapter, the consent window
// above every window, the ads privacy panel (reached from the privacy window), and the room the
// desktop's banner may take.
namespace engine {
class Engine;
class Object;
} // namespace engine
class GameSprites;
class GodScript;

/// `canvas` holds the game's windows, `privacy` is the privacy window that gets a button to the
/// ads privacy panel, `boardPanel` the board's backdrop (the banner stays below it).
void BuildAds(engine::Engine& engine, const GameSprites& sprites, engine::Object* canvas,
              GodScript& god, engine::Object* privacy, engine::Object* boardPanel);
