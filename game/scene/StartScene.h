#pragma once
// The start scene: players, board, menu controller, and every window the game shows, laid out
// at 1080 x 1920 portrait with room at the bottom for a banner.
namespace engine {
class Engine;
class TextureStore;
} // namespace engine

/// Builds the whole start scene into the engine. `textures` may be null (a headless run without
/// a renderer): the pictures then have no pixels, everything else is the same. Art and sound
/// made ahead by the engine's StartUpWork (InstallStartUpWork) are taken from there; with a
/// silent mixer and no music made ahead, the music is rendered only if something reads it. Without
/// ads (the built-in player) there is no ads manager, consent window or ad settings panel:
/// nothing asks for consent, looks the country up or counts interstitials.
void BuildStartScene(engine::Engine& engine, engine::TextureStore* textures, bool withAds = true);

/// Puts up the start scene's loading screen alone, with its two pictures (drawn ahead if the
/// engine has a started StartUpWork): to draw it while the rest of the art is still being made.
/// The next BuildStartScene with the same store takes it over.
void BuildLoadingScreenFirst(engine::Engine& engine, engine::TextureStore& textures);
