#pragma once
// The language part of the settings window: a heading with the current language's picture, a
// button for each language (its flag and its own name) and one for the device's language.
#include "engine/core/Math.h"

namespace engine {
class Engine;
class Object;
} // namespace engine
class GameSprites;
class my_button_language;

/// Builds the block under `window` with its heading's centre line at `top`. The
/// my_button_language goes on an object of its own at the root, always active, so that the
/// language is applied at start-up and not only when the window is first shown.
my_button_language* BuildLanguagePicker(engine::Engine& e, const GameSprites& sprites,
                                        engine::Object* window, float top);
