#pragma once
// A scene that shows the engine at work until the game replaces it: coloured pieces dropping
// into seven columns, a label in each of six languages, and a button that drops more.
namespace engine {
class Engine;
}

/// Builds the demo on an engine that has a renderer (for the textures); with a physics world
/// the pieces fall and stack, without one they drift down and wrap.
void BuildDemoScene(engine::Engine& engine);
