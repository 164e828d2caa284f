#pragma once
// The game's pictures as sprites: the procedural art, uploaded once to the renderer's textures.
#include "engine/render/Sprite.h"

#include <map>
#include <string>
#include <string_view>

namespace engine {
class TextureStore;
}
class StartUpWork;

class GameSprites {
public:
    /// Draws all art and adds it to `textures`, taking what `ahead` drew on other threads (the
    /// same pixels as drawn here); without a texture store (a headless run without a renderer)
    /// nothing is drawn: the sprites keep their names and sizes but no texture.
    static GameSprites Build(engine::TextureStore* textures, float pixelsPerUnit = 192.0f,
                             StartUpWork* ahead = nullptr);
    /// Only the loading screen's pictures, added to `textures` (taken from `ahead` if it drew
    /// them). A later Build with the same store keeps these sprites and does not add them twice.
    static GameSprites BuildLoading(engine::TextureStore& textures, float pixelsPerUnit = 192.0f,
                                    StartUpWork* ahead = nullptr);
    /// Whether a picture is one of the loading screen's, made before the rest.
    static bool OnLoadingScreen(std::string_view name);

    /// The sprite called `name` (see game/art/SpriteSheet.h); an empty sprite if unknown.
    engine::Sprite Get(std::string_view name) const;

private:
    std::map<std::string, engine::Sprite, std::less<>> _sprites;
};
