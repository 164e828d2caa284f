#pragma once
// Staged moments for screenshots (--headless --stage NAME): a tool for looking at the game's
// looks, driven through the scene as a test would; never reachable in a player's run.
#include <string>

namespace engine {
class HeadlessRunner;
}

/// The names of the stages, for the usage line.
const char* StageNames();
/// Plays the stage on a freshly built start scene and captures its last frame to `screenshot`.
/// False (with a line on stderr) for an unknown stage or a scene that does not get there.
bool RunStage(engine::HeadlessRunner& runner, const std::string& name,
              const std::string& screenshot);
