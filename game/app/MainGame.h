#pragma once
// The game's entry component: the application object finds or creates it and starts it.
#include "engine/core/Component.h"

#include <string>

namespace Torvane::GameLayer {

class MainGame : public engine::Component {
public:
    static const std::string Tag; // "{Torvane.GameLayer.MainGame}"

    /// Logs that the game starts; the game itself is already running in the start scene.
    void StartGame();
};

} // namespace Torvane::GameLayer
