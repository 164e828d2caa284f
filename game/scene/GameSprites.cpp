#include "game/scene/GameSprites.h"

#include "engine/core/Log.h"
#include "engine/render/TextureStore.h"
#include "game/art/SpriteSheet.h"

GameSprites GameSprites::Build(engine::TextureStore* textures, float pixelsPerUnit) {
    GameSprites out;
    art::SpriteSheet sheet = art::BuildAllArt();
    for (auto& [name, image] : sheet.images) {
        engine::Sprite sprite;
        if (textures) {
            sprite = textures->AddSprite(std::move(image), name, pixelsPerUnit);
        } else {
            sprite.rect = {0, 0, image.width, image.height};
            sprite.pixelsPerUnit = pixelsPerUnit;
            sprite.name = name;
        }
        out._sprites[name] = sprite;
    }
    return out;
}

engine::Sprite GameSprites::Get(std::string_view name) const {
    auto it = _sprites.find(name);
    if (it != _sprites.end()) return it->second;
    engine::Log::Warning("no sprite \"" + std::string(name) + "\"");
    return {};
}
