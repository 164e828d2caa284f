#include "game/scene/GameSprites.h"

#include "engine/core/Log.h"
#include "engine/render/TextureStore.h"
#include "game/art/SpriteSheet.h"

#include <future>

namespace {
// Art being drawn on other threads, started by DrawAhead; taken by the next Build with textures.
std::future<art::SpriteSheet>& ArtAhead() {
    static std::future<art::SpriteSheet> ahead;
    return ahead;
}
} // namespace

void GameSprites::DrawAhead() {
    if (!ArtAhead().valid())
        ArtAhead() = std::async(std::launch::async, [] { return art::BuildAllArt(); });
}

GameSprites GameSprites::Build(engine::TextureStore* textures, float pixelsPerUnit) {
    GameSprites out;
    if (!textures) {
        // Nothing is ever drawn or captured: the names and sizes are all that is needed, and
        // the pictures (and the memory drawing them takes) are left out.
        for (const auto& [name, size] : art::ArtSizes()) {
            engine::Sprite sprite;
            sprite.rect = {0, 0, size.width, size.height};
            sprite.pixelsPerUnit = pixelsPerUnit;
            sprite.name = name;
            out._sprites[name] = sprite;
        }
        return out;
    }
    art::SpriteSheet sheet = ArtAhead().valid() ? ArtAhead().get() : art::BuildAllArt();
    for (auto& [name, image] : sheet.images)
        out._sprites[name] = textures->AddSprite(std::move(image), name, pixelsPerUnit);
    return out;
}

engine::Sprite GameSprites::Get(std::string_view name) const {
    auto it = _sprites.find(name);
    if (it != _sprites.end()) return it->second;
    engine::Log::Warning("no sprite \"" + std::string(name) + "\"");
    return {};
}
