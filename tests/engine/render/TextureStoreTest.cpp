/*
 * Checks the texture store, which keeps images under ids and names and makes SDL textures from
 * them on request. The first tests need no renderer: they follow ids, names and the generation
 * number through adding, updating and removing. The last one draws through software renderers onto
 * memory surfaces and reads a pixel back, so it shows which picture a device texture really holds.
 * There the order of release matters: device textures first, then renderers, then surfaces.
 */
#include "engine/render/TextureStore.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

Image Filled(int w, int h, Rgba8 c) {
    return Image(w, h, PackRgba(c));
}

TEST(TextureStore, ARemovedIdIsNeverGivenOutAgain) {
    TextureStore store;
    const TextureId a = store.Add(Image(2, 2), "a");
    const TextureId b = store.Add(Image(3, 1), "b");
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, a);
    // From here the old id answers like an unknown one: no pixels, width 0, and its name is free.
    // Adding "a" again yields a third id, so the count is 2, for b and c.
    store.Remove(a);
    EXPECT_FALSE(store.Contains(a));
    EXPECT_EQ(store.Pixels(a), nullptr);
    EXPECT_EQ(store.Width(a), 0);
    EXPECT_EQ(store.Find("a"), 0u);
    const TextureId c = store.Add(Image(4, 4), "a");
    EXPECT_NE(c, a) << "an old sprite of the removed texture must not show the new picture";
    EXPECT_NE(c, b);
    EXPECT_EQ(store.Find("a"), c);
    EXPECT_EQ(store.Count(), 2u);
    EXPECT_FALSE(store.Update(a, Image(1, 1))) << "a removed texture cannot be revived";
    store.Remove(a); // twice is harmless
    EXPECT_EQ(store.Count(), 2u);
}

TEST(TextureStore, BadImagesAreRefusedAndSaid) {
    TextureStore store;
    LogCapture log;
    Image inconsistent(4, 4);
    // Leaves 15 pixels in an image that says 4 x 4, so size and data disagree.
    inconsistent.pixels.pop_back();
    EXPECT_EQ(store.Add(Image(), "empty"), 0u);
    EXPECT_EQ(store.Add(inconsistent, "short"), 0u);
    EXPECT_EQ(store.Count(), 0u);
    // Counted before the refused Update below, so the two lines come from the two Add calls alone.
    EXPECT_EQ(log.Count("refused: empty or inconsistent image"), 2);

    const TextureId id = store.Add(Image(2, 2), "kept");
    EXPECT_FALSE(store.Update(id, inconsistent));
    EXPECT_EQ(store.Width(id), 2) << "a refused update leaves the picture";
    EXPECT_FALSE(store.Update(999, Image(1, 1)));
    EXPECT_TRUE(log.Contains("unknown texture 999"));
}

TEST(TextureStore, EveryChangeMovesTheGenerationAndTheFirstOfANameIsFound) {
    TextureStore store;
    std::uint64_t g = store.Generation();
    const TextureId a = store.Add(Image(1, 1), "same");
    EXPECT_GT(store.Generation(), g);
    const TextureId b = store.Add(Image(1, 1), "same");
    EXPECT_EQ(store.Find("same"), a);
    // Read again before each change, so that every step is measured against the state just before
    // it and not against the start.
    g = store.Generation();
    ASSERT_TRUE(store.Update(a, Image(5, 5)));
    EXPECT_GT(store.Generation(), g);
    EXPECT_EQ(store.Width(a), 5);
    g = store.Generation();
    store.Remove(a);
    EXPECT_GT(store.Generation(), g);
    // With the first holder of the name gone, the search reaches the second, which had been hidden
    // behind it.
    EXPECT_EQ(store.Find("same"), b);
    EXPECT_EQ(store.Find("other"), 0u);
}

/// The colour of one pixel of `texture` as drawn by `renderer` onto its (w x h) surface.
Rgba8 Drawn(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Texture* texture) {
    // Clearing to transparent black first means that a copy which draws nothing reads as 0, 0, 0,
    // 0 and not as the colour of an earlier call.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    // Null rectangles stretch the whole texture over the whole target, so the first pixel shows it
    // whatever the texture's size.
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    // SDL may queue drawing commands; presenting carries them out, so it has to come before the
    // surface is read.
    SDL_RenderPresent(renderer);
    const auto* p = static_cast<const std::uint8_t*>(surface->pixels);
    return {p[0], p[1], p[2], p[3]};
}

TEST(TextureStore, DeviceTexturesFollowUpdatesAndTheirRenderer) {
    // RGBA32 names the byte order r, g, b, a on any machine, which lets Drawn take the first four
    // bytes as they are.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* other = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(surface && other) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_Renderer* second = SDL_CreateSoftwareRenderer(other);
    ASSERT_TRUE(renderer && second) << SDL_GetError();
    {
        TextureStore store;
        const Rgba8 red{255, 0, 0, 255}, green{0, 255, 0, 255};
        const TextureId id = store.Add(Filled(2, 2, red));
        SDL_Texture* first = store.DeviceTexture(renderer, id);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(store.DeviceTexture(renderer, id), first) << "made once";
        EXPECT_EQ(Drawn(renderer, surface, first), red);

        ASSERT_TRUE(store.Update(id, Filled(2, 2, green)));
        SDL_Texture* same = store.DeviceTexture(renderer, id);
        EXPECT_EQ(Drawn(renderer, surface, same), green) << "an update is uploaded";

        // Now the size changes as well, from 2 x 2 to 3 x 1. An SDL texture cannot change its
        // size, so new pixels alone would not do.
        ASSERT_TRUE(store.Update(id, Filled(3, 1, red)));
        SDL_Texture* resized = store.DeviceTexture(renderer, id);
        int w = 0, h = 0;
        SDL_QueryTexture(resized, nullptr, nullptr, &w, &h);
        EXPECT_EQ(w, 3);
        EXPECT_EQ(h, 1);
        EXPECT_EQ(Drawn(renderer, surface, resized), red);

        // An SDL texture belongs to the renderer that made it, so the second renderer needs one of
        // its own.
        SDL_Texture* elsewhere = store.DeviceTexture(second, id);
        ASSERT_NE(elsewhere, nullptr);
        EXPECT_EQ(Drawn(second, other, elsewhere), red) << "made again for another renderer";

        EXPECT_EQ(store.DeviceTexture(renderer, 0), nullptr);
        EXPECT_EQ(store.DeviceTexture(nullptr, id), nullptr);
        // Destroying a renderer frees its textures too; releasing them afterwards would use dead
        // pointers.
        store.ReleaseDeviceTextures(); // before their renderers go
    }
    SDL_DestroyRenderer(second);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(other);
    SDL_FreeSurface(surface);
}

} // namespace
} // namespace engine
