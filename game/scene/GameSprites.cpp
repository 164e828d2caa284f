#include "game/scene/GameSprites.h"

#include "engine/core/Log.h"
#include "engine/render/TextureStore.h"
#include "game/art/SpriteSheet.h"
#include "game/scene/StartUpWork.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {
constexpr std::array<std::string_view, 2> kLoadingPictures = {"menu_background", "title"};

// What `ahead` made of one part of the art (the loading screen's or the rest), else drawn here.
art::SpriteSheet Take(StartUpWork* ahead, bool loading) {
    if (ahead) {
        std::optional<art::SpriteSheet> sheet =
            loading ? ahead->TakeLoadingArt() : ahead->TakeArt();
        if (sheet) return std::move(*sheet);
    }
    return art::BuildArt(
        [loading](std::string_view name) { return GameSprites::OnLoadingScreen(name) == loading; });
}
} // namespace

bool GameSprites::OnLoadingScreen(std::string_view name) {
    return std::find(kLoadingPictures.begin(), kLoadingPictures.end(), name) !=
           kLoadingPictures.end();
}

GameSprites GameSprites::BuildLoading(engine::TextureStore& textures, float pixelsPerUnit,
                                      StartUpWork* ahead) {
    GameSprites out;
    art::SpriteSheet sheet = Take(ahead, true);
    for (auto& [name, image] : sheet.images)
        out._sprites[name] = textures.AddSprite(std::move(image), name, pixelsPerUnit);
    return out;
}

GameSprites GameSprites::Build(engine::TextureStore* textures, float pixelsPerUnit,
                               StartUpWork* ahead) {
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
    // The loading screen's pictures are in the store already if BuildLoading put them there.
    for (std::string_view name : kLoadingPictures)
        if (const engine::TextureId id = textures->Find(name))
            out._sprites[std::string(name)] = textures->WholeSprite(id, pixelsPerUnit);
    art::SpriteSheet sheet;
    if (out._sprites.size() == kLoadingPictures.size()) {
        sheet = Take(ahead, false);
    } else if (!ahead || !ahead->ArtPending()) {
        sheet = art::BuildAllArt(); // nothing drawn ahead: one pass over all cores
    } else {
        sheet = Take(ahead, false);
        sheet.images.merge(Take(ahead, true).images);
    }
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
