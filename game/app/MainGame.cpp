/*
 * Writes one log line when MyApp::InitAfterStart calls it, and changes no state.
 */
#include "game/app/MainGame.h"

#include "engine/core/Log.h"

namespace Torvane::GameLayer {

const std::string MainGame::Tag = "{Torvane.GameLayer.MainGame}";

void MainGame::StartGame() {
    engine::Log::Info(Tag + ". Start game here.");
}

} // namespace Torvane::GameLayer
