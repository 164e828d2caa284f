#pragma once
// The application object of the start scene, with its loading screen (the game's logo on the
// background, over everything until the game is up) and the game entry's template.
namespace engine {
class Engine;
class Object;
} // namespace engine
namespace Torvane::Main::App {
class MyApp;
}
class GameSprites;

Torvane::Main::App::MyApp* BuildApplication(engine::Engine& engine, const GameSprites& sprites);
/// The loading screen alone ("CanvasLoading" and "CameraLoading", shown): to draw before the
/// rest of the scene exists. BuildApplication then takes it over instead of making another.
void BuildLoadingScreen(engine::Engine& engine, const GameSprites& sprites);
/// Share and rate buttons on a window (the win window: where a pleased player looks), and the
/// notice that a share on the desktop shows.
/// The notice that a link could not be opened.
void BuildLinkNotice(engine::Engine& engine, const GameSprites& sprites,
                     Torvane::Main::App::MyApp& app);
void BuildShareButtons(engine::Engine& engine, const GameSprites& sprites,
                       Torvane::Main::App::MyApp& app, engine::Object* window);
/// The cross-promotion button on the main menu (its component on the menu, so that it waits
/// its second each time the menu shows).
void BuildCrossPromo(engine::Engine& engine, const GameSprites& sprites, engine::Object* mainMenu);
