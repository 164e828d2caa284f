/*
 * Keeps pixel images in a table of slots and turns them into SDL textures on demand. Adding or
 * updating an image only touches CPU memory and marks the slot dirty; DeviceTexture later creates
 * the SDL texture if there is none and uploads the pixels if they are dirty. The image stays in
 * its slot after the upload, so device textures can be dropped and rebuilt. Lookups by id go
 * through Entry, which screens out unknown and removed ids.
 */
#include "engine/render/TextureStore.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <SDL.h>

namespace engine {

TextureStore::~TextureStore() {
    ReleaseDeviceTextures();
}

TextureStore* TextureStore::Current() {
    Engine* e = Engine::Current();
    return e ? e->Service<TextureStore>() : nullptr;
}

// An id is the slot index plus one, which leaves 0 free to mean "none". With three slots, id 3
// reads _slots[2] and id 4 gives nullptr.
const TextureStore::Slot* TextureStore::Entry(TextureId id) const {
    if (id == 0 || id > _slots.size()) return nullptr;
    const Slot& s = _slots[id - 1];
    return s.live ? &s : nullptr;
}

TextureStore::Slot* TextureStore::Entry(TextureId id) {
    return const_cast<Slot*>(static_cast<const TextureStore*>(this)->Entry(id));
}

TextureId TextureStore::Add(Image image, std::string name) {
    if (image.Empty() || !image.Valid()) {
        Log::Error("texture \"" + name + "\" refused: empty or inconsistent image (" +
                   std::to_string(image.width) + " x " + std::to_string(image.height) + ")");
        return 0;
    }
    Slot s;
    s.image = std::move(image);
    s.name = std::move(name);
    s.live = true;
    _slots.push_back(std::move(s));
    ++_generation;
    // The size after the push is the new id. Slots are never erased or reused, so earlier ids keep
    // their meaning.
    return static_cast<TextureId>(_slots.size());
}

bool TextureStore::Update(TextureId id, Image image) {
    Slot* s = Entry(id);
    if (!s) {
        Log::Error("texture update refused: unknown texture " + std::to_string(id));
        return false;
    }
    if (image.Empty() || !image.Valid()) {
        Log::Error("texture \"" + s->name + "\" update refused: empty or inconsistent image");
        return false;
    }
    const bool sameSize = image.width == s->image.width && image.height == s->image.height;
    s->image = std::move(image);
    s->dirty = true;
    ++_generation;
    // An SDL texture's size is fixed when it is created, so a new size needs a new texture. At
    // equal size the old one stays and the dirty flag has it refilled.
    if (!sameSize && s->texture) {
        SDL_DestroyTexture(s->texture);
        s->texture = nullptr;
        s->owner = nullptr;
    }
    return true;
}

void TextureStore::Remove(TextureId id) {
    Slot* s = Entry(id);
    if (!s) return;
    if (s->texture) SDL_DestroyTexture(s->texture);
    *s = Slot{}; // live = false: the id stays retired
    ++_generation;
}

const Image* TextureStore::Pixels(TextureId id) const {
    const Slot* s = Entry(id);
    return s ? &s->image : nullptr;
}

TextureId TextureStore::Find(std::string_view name) const {
    // The live check matters for an empty name: a removed slot has an empty name too and would
    // match.
    for (std::size_t i = 0; i < _slots.size(); ++i)
        if (_slots[i].live && _slots[i].name == name) return static_cast<TextureId>(i + 1);
    return 0;
}

int TextureStore::Width(TextureId id) const {
    const Slot* s = Entry(id);
    return s ? s->image.width : 0;
}

int TextureStore::Height(TextureId id) const {
    const Slot* s = Entry(id);
    return s ? s->image.height : 0;
}

std::size_t TextureStore::Count() const {
    std::size_t n = 0;
    for (const Slot& s : _slots)
        n += s.live ? 1 : 0;
    return n;
}

Sprite TextureStore::WholeSprite(TextureId id, float pixelsPerUnit, Vec2 pivot) const {
    Sprite sp;
    const Slot* s = Entry(id);
    if (!s) return sp;
    sp.texture = id;
    sp.rect = {0, 0, s->image.width, s->image.height};
    sp.pivot = pivot;
    sp.pixelsPerUnit = pixelsPerUnit;
    sp.name = s->name;
    return sp;
}

Sprite TextureStore::AddSprite(Image image, std::string name, float pixelsPerUnit, Vec2 pivot) {
    return WholeSprite(Add(std::move(image), std::move(name)), pixelsPerUnit, pivot);
}

SDL_Texture* TextureStore::DeviceTexture(SDL_Renderer* renderer, TextureId id) {
    Slot* s = Entry(id);
    if (!s || !renderer) return nullptr;
    // A texture can only be drawn by the renderer that made it, so a change of renderer forces a
    // new one.
    if (s->texture && s->owner != renderer) {
        SDL_DestroyTexture(s->texture);
        s->texture = nullptr;
    }
    if (!s->texture) {
        s->texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       s->image.width, s->image.height);
        if (!s->texture) {
            Log::Error("texture \"" + s->name + "\" could not be made: " + SDL_GetError());
            return nullptr;
        }
        s->owner = renderer;
        s->dirty = true;
        SDL_SetTextureBlendMode(s->texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(s->texture, SDL_ScaleModeLinear);
    }
    if (s->dirty) {
        // The pitch is bytes per row at four bytes per pixel: 256 for a 64-pixel-wide image.
        SDL_UpdateTexture(s->texture, nullptr, s->image.Bytes(), s->image.width * 4);
        s->dirty = false;
    }
    return s->texture;
}

// Must run while the renderer still exists, since SDL frees a renderer's textures along with it.
// Setting dirty makes the next DeviceTexture upload again.
void TextureStore::ReleaseDeviceTextures() {
    for (Slot& s : _slots) {
        if (s.texture) SDL_DestroyTexture(s.texture);
        s.texture = nullptr;
        s.owner = nullptr;
        s.dirty = true;
    }
}

} // namespace engine
