#pragma once
// The application object of the start scene, with its loading screen (the game's logo on the
// background, over everything until the game is up) and the game entry's template.
namespace engine {
class Engine;
}
class GameSprites;

void BuildApplication(engine::Engine& engine, const GameSprites& sprites);
