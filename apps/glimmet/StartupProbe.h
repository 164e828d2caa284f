#pragma once
// Start-up timing of the windowed game, logged with --log: how long the window and its devices
// took to open, when the first frame was presented, and when the menu first takes input (the
// loading screen is gone). Times count from the program's static initialisation.
#include <chrono>

namespace engine {
class Engine;
struct OpenTimes;
} // namespace engine

class StartupProbe {
public:
    /// Milliseconds since the program started.
    static double Now();

    void WindowOpened(double openStartMs, const engine::OpenTimes& steps);
    /// The picture shown before the scene is built (`what`: "loading screen").
    void FirstPicturePresented(const char* what);
    void SceneBuilt();
    /// Before and after each windowed frame.
    void BeforeFrame();
    void AfterFrame(engine::Engine& e);

private:
    bool _started = false;
    bool _presented = false;
    bool _menuLive = false;
};
