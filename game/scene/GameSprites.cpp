#include "game/scene/GameSprites.h"

#include "engine/core/BackgroundWork.h"
#include "engine/core/Log.h"
#include "engine/render/TextureStore.h"
#include "game/art/SpriteSheet.h"

#include <algorithm>
#include <array>
#include <future>

namespace {
constexpr std::array<std::string_view, 2> kLoadingPictures = {"menu_background", "title"};

bool OnLoadingScreen(std::string_view name) {
    return std::find(kLoadingPictures.begin(), kLoadingPictures.end(), name) !=
           kLoadingPictures.end();
}

// Art being drawn on other threads, started by DrawAhead; taken by the next Build with textures.
// The loading screen's two pictures come on their own, so that it can show before the rest.
std::future<art::SpriteSheet>& LoadingAhead() {
    static std::future<art::SpriteSheet> ahead;
    return ahead;
}
std::future<art::SpriteSheet>& ArtAhead() {
    static std::future<art::SpriteSheet> ahead;
    return ahead;
}

art::SpriteSheet Take(std::future<art::SpriteSheet>& ahead, bool loading) {
    if (ahead.valid()) return ahead.get();
    return art::BuildArt(
        [loading](std::string_view name) { return OnLoadingScreen(name) == loading; });
}
} // namespace

void GameSprites::DrawAhead() {
    if (!LoadingAhead().valid())
        LoadingAhead() =
            std::async(std::launch::async, [] { return art::BuildArt(OnLoadingScreen, 2); });
    if (!ArtAhead().valid())
        ArtAhead() = std::async(std::launch::async, [] {
            engine::LowerThreadPriority();
            return art::BuildArt([](std::string_view name) { return !OnLoadingScreen(name); });
        });
}

GameSprites GameSprites::BuildLoading(engine::TextureStore& textures, float pixelsPerUnit) {
    GameSprites out;
    art::SpriteSheet sheet = Take(LoadingAhead(), true);
    for (auto& [name, image] : sheet.images)
        out._sprites[name] = textures.AddSprite(std::move(image), name, pixelsPerUnit);
    return out;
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
    // The loading screen's pictures are in the store already if BuildLoading put them there.
    for (std::string_view name : kLoadingPictures)
        if (const engine::TextureId id = textures->Find(name))
            out._sprites[std::string(name)] = textures->WholeSprite(id, pixelsPerUnit);
    art::SpriteSheet sheet;
    if (out._sprites.size() == kLoadingPictures.size()) {
        sheet = Take(ArtAhead(), false);
    } else if (!ArtAhead().valid() && !LoadingAhead().valid()) {
        sheet = art::BuildAllArt(); // nothing drawn ahead: one pass over all cores
    } else {
        sheet = Take(ArtAhead(), false);
        sheet.images.merge(Take(LoadingAhead(), true).images);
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
