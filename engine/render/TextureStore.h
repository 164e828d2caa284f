#pragma once
// The pictures sprites are cut from. Each Image added becomes a texture id at once; its GPU (or
// software) texture is made lazily when first drawn, and again after the image is updated.
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"

#include <string>
#include <string_view>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class TextureStore {
public:
    TextureStore() = default;
    ~TextureStore();
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    /// The store of the current engine (a service the renderer publishes), or nullptr.
    static TextureStore* Current();

    /// Keeps the image and returns its id (never 0). An empty or inconsistent image is refused
    /// with an error line and gives 0.
    TextureId Add(Image image, std::string name = {});
    /// Replaces the pixels of a texture (its size may change); it is uploaded again when drawn.
    /// An unknown id or a bad image is logged and ignored.
    bool Update(TextureId id, Image image);
    /// Frees the image and its texture; the id is never given out again.
    void Remove(TextureId id);

    bool Contains(TextureId id) const { return Entry(id) != nullptr; }
    /// The pixels of a texture, or nullptr.
    const Image* Pixels(TextureId id) const;
    /// The first texture added under this name, or 0.
    TextureId Find(std::string_view name) const;
    int Width(TextureId id) const;
    int Height(TextureId id) const;
    std::size_t Count() const;
    /// Grows with every Add, Update and Remove: pictures drawn before may have changed.
    std::uint64_t Generation() const { return _generation; }

    /// A sprite of the whole texture.
    Sprite WholeSprite(TextureId id, float pixelsPerUnit = 100.0f,
                       Vec2 pivot = Vec2{0.5f, 0.5f}) const;
    /// Adds the image and returns a sprite of all of it (texture 0 if refused).
    Sprite AddSprite(Image image, std::string name, float pixelsPerUnit = 100.0f,
                     Vec2 pivot = Vec2{0.5f, 0.5f});

    // For the renderer.
    /// The texture of `id` on `renderer`, made or refreshed now if needed; nullptr if unknown.
    SDL_Texture* DeviceTexture(SDL_Renderer* renderer, TextureId id);
    /// Forgets every device texture (before their renderer goes away).
    void ReleaseDeviceTextures();

private:
    struct Slot {
        Image image;
        std::string name;
        SDL_Texture* texture = nullptr;
        SDL_Renderer* owner = nullptr;
        bool dirty = true;
        bool live = false;
    };
    const Slot* Entry(TextureId id) const;
    Slot* Entry(TextureId id);
    std::vector<Slot> _slots;
    std::uint64_t _generation = 0;
};

} // namespace engine
