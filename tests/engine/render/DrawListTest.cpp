#include "engine/render/DrawList.h"

#include "engine/core/Log.h"
#include "engine/render/TextureStore.h"

#include <gtest/gtest.h>
#include <vector>

namespace engine {
namespace {

constexpr DrawSpace B = DrawSpace::Backdrop, W = DrawSpace::World, S = DrawSpace::Screen;

void ExpectVec(Vec2 v, Vec2 expected, const char* what) {
    EXPECT_NEAR(v.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(v.y, expected.y, 1e-4f) << what;
}

TEST(DrawList, DrawingOrderIsSpaceLayerOrderSourceThenCall) {
    struct Submit {
        DrawSpace space;
        int layer, order;
        std::uint64_t source;
    };
    // Submitted in this order; the comment gives each one's place in the drawing order.
    const Submit submits[] = {
        {S, 0, 0, 1},  // 8: screen after everything of the world
        {W, 2, 0, 1},  // 6
        {W, 1, 5, 9},  // 5
        {W, 1, 5, 3},  // 3: same layer and order, an older source first
        {W, 1, 5, 3},  // 4: same source, the later call after
        {W, 1, -2, 9}, // 2: a lower order first
        {W, -1, 9, 9}, // 1: a lower layer first
        {B, 7, 7, 7},  // 0: the backdrop before the world
        {S, -5, 0, 0}, // 7
        {S, 0, 0, 1},  // 9
    };
    const std::vector<std::uint32_t> expected = {7, 6, 5, 3, 4, 2, 1, 8, 0, 9};
    DrawList list;
    for (const Submit& s : submits) {
        list.BeginSource(s.source);
        if (s.space == W)
            list.Rect({s.space, s.layer, s.order}, {0, 0}, {1, 1}, 0, Color::White());
        else // text takes its place among the geometry
            list.Text({s.space, s.layer, s.order}, "x", {0, 0}, TextStyle{});
    }
    EXPECT_EQ(list.SortedOrder(), expected);
}

TEST(DrawList, ClipsNestAsIntersectionsAndPopBackToTheOuterOne) {
    DrawList list;
    LogCapture log;
    const DrawLayer screen{S, 0, 0};
    list.Rect(screen, {0, 0}, {1, 1}, 0, Color::White());
    list.PushClip({0, 0, 100, 100});
    list.Rect(screen, {0, 0}, {1, 1}, 0, Color::White());
    list.PushClip({50, 60, 100, 100});
    list.Text(screen, "in", {0, 0}, TextStyle{});
    list.PushClip({300, 300, 10, 10}); // outside: an empty clip, nothing shows
    list.Rect(screen, {0, 0}, {1, 1}, 0, Color::White());
    list.PopClip();
    list.PopClip();
    list.Rect(screen, {0, 0}, {1, 1}, 0, Color::White());
    list.PopClip();
    list.Rect(screen, {0, 0}, {1, 1}, 0, Color::White());
    list.PopClip(); // one too many: said, and harmless
    list.Rect(screen, {0, 0}, {1, 1}, 0, Color::White());

    std::vector<int> clips;
    for (const auto& c : list.Commands())
        clips.push_back(c.clip);
    EXPECT_EQ(clips, (std::vector<int>{-1, 0, 1, 2, 0, -1, -1}));
    ASSERT_EQ(list.Clips().size(), 3u);
    EXPECT_EQ(list.Clips()[1], (RectI{50, 60, 50, 40}));
    EXPECT_TRUE(list.Clips()[2].Empty());
    EXPECT_EQ(log.Count("PopClip without a PushClip"), 1);
}

TEST(DrawList, TrianglesWithABadIndexAreDroppedWhole) {
    const DrawVertex v[3] = {{{0, 0}}, {{1, 0}}, {{0, 1}}};
    struct Case {
        const char* what;
        std::vector<int> indices;
        const char* error;
    };
    const Case cases[] = {
        {"an index past the vertices", {0, 1, 3}, "triangle index 3 outside 3 vertices"},
        {"a negative index", {0, -1, 2}, "triangle index -1 outside 3 vertices"},
        {"not whole triangles", {0, 1}, "a multiple of 3 indices, got 2"},
    };
    for (const Case& c : cases) {
        DrawList list;
        LogCapture log;
        list.Triangles({W, 0, 0}, v, c.indices);
        EXPECT_TRUE(list.Commands().empty()) << c.what;
        EXPECT_TRUE(list.Vertices().empty()) << c.what;
        EXPECT_TRUE(list.Indices().empty()) << c.what;
        EXPECT_TRUE(log.Contains(c.error)) << c.what;
    }
    // Good ones index their own vertices, after whatever came before.
    DrawList list;
    list.Rect({W, 0, 0}, {0, 0}, {1, 1}, 0, Color::White());
    const int indices[] = {2, 1, 0};
    list.Triangles({W, 0, 0}, v, indices);
    ASSERT_EQ(list.Commands().size(), 2u);
    const auto& t = list.Commands()[1];
    ASSERT_EQ(t.count, 3u);
    for (std::uint32_t k = 0; k < 3; ++k)
        ExpectVec(list.Vertices()[static_cast<std::size_t>(list.Indices()[t.first + k])].position,
                  v[indices[k]].position, "triangle vertex");
}

/// The four corners (bottom-left, bottom-right, top-right, top-left) and their uv of the last
/// command, a quad.
struct QuadSeen {
    Vec2 at[4], uv[4];
};
QuadSeen LastQuad(const DrawList& list) {
    QuadSeen q;
    const std::size_t base = list.Vertices().size() - 4;
    for (std::size_t i = 0; i < 4; ++i) {
        q.at[i] = list.Vertices()[base + i].position;
        q.uv[i] = list.Vertices()[base + i].uv;
    }
    return q;
}

TEST(DrawList, SpritesMapTheirPartOfTheTexture) {
    TextureStore textures;
    Sprite sprite = textures.WholeSprite(textures.Add(Image(200, 100), "sheet"));
    sprite.rect = {50, 0, 100, 50}; // the middle of the top half
    DrawList list(&textures);
    const RectF uv = list.SpriteUv(sprite);
    EXPECT_EQ(uv, (RectF{0.25f, 0, 0.5f, 0.5f}));

    const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    struct Case {
        const char* what;
        RectF part;
        Vec2 bottomLeftUv, topRightUv;
    };
    const Case cases[] = {
        {"the whole sprite", {0, 0, 1, 1}, {0.25f, 0.5f}, {0.75f, 0}},
        {"its left half (a fill bar)", {0, 0, 0.5f, 1}, {0.25f, 0.5f}, {0.5f, 0}},
        {"its bottom half (parts count y up)", {0, 0, 1, 0.5f}, {0.25f, 0.5f}, {0.75f, 0.25f}},
        {"its top right quarter", {0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.25f}, {0.75f, 0}},
    };
    for (const Case& c : cases) {
        list.SpriteQuad({W, 0, 0}, sprite, corners, Color::White(), c.part);
        const QuadSeen q = LastQuad(list);
        ExpectVec(q.uv[0], c.bottomLeftUv, c.what);
        ExpectVec(q.uv[2], c.topRightUv, c.what);
    }
}

TEST(DrawList, SpritesStandOnTheirPivotAndFlipAboutIt) {
    TextureStore textures;
    Sprite sprite = textures.WholeSprite(textures.Add(Image(40, 20)), 10.0f, {0.5f, 0});
    DrawList list(&textures);

    // World: 4 x 2 units standing on (10, 10), y up.
    list.SpriteAt({W, 0, 0}, sprite, {10, 10}, 0, {1, 1});
    QuadSeen q = LastQuad(list);
    ExpectVec(q.at[0], {8, 10}, "world bottom-left");
    ExpectVec(q.at[2], {12, 12}, "world top-right");

    // Screen: 40 x 20 pixels standing on (100, 100), so above it on a y-down screen.
    list.SpriteAt({S, 0, 0}, sprite, {100, 100}, 0, {1, 1});
    q = LastQuad(list);
    ExpectVec(q.at[0], {80, 100}, "screen bottom-left");
    ExpectVec(q.at[2], {120, 80}, "screen top-right");

    // Flipped: the same place, the picture mirrored through its uv.
    list.SpriteAt({W, 0, 0}, sprite, {10, 10}, 0, {1, 1}, Color::White(), true, false);
    q = LastQuad(list);
    ExpectVec(q.at[0], {8, 10}, "flipped x bottom-left");
    ExpectVec(q.at[2], {12, 12}, "flipped x top-right");
    ExpectVec(q.uv[0], {1, 1}, "flipped x: the left corner shows the right edge");
    ExpectVec(q.uv[2], {0, 0}, "flipped x: the right corner shows the left edge");

    // Flipped upside down about a pivot at the bottom: it hangs below its position.
    list.SpriteAt({W, 0, 0}, sprite, {10, 10}, 0, {1, 1}, Color::White(), false, true);
    q = LastQuad(list);
    ExpectVec(q.at[0], {8, 8}, "flipped y bottom-left");
    ExpectVec(q.at[2], {12, 10}, "flipped y top-right");
    ExpectVec(q.uv[0], {0, 0}, "flipped y: the bottom corner shows the top row");
}

TEST(DrawList, LinesHaveFlushEndsAndNothingIsDrawnForAPoint) {
    DrawList list;
    list.Line({W, 0, 0}, {0, 0}, {10, 0}, 2, Color::White());
    const QuadSeen q = LastQuad(list);
    ExpectVec(q.at[0], {0, -1}, "start, one side");
    ExpectVec(q.at[1], {10, -1}, "end, one side");
    ExpectVec(q.at[2], {10, 1}, "end, other side");
    ExpectVec(q.at[3], {0, 1}, "start, other side");
    list.Line({W, 0, 0}, {3, 3}, {3, 3}, 2, Color::White());
    list.Line({W, 0, 0}, {0, 0}, {1, 1}, 0, Color::White());
    EXPECT_EQ(list.Commands().size(), 1u);
}

} // namespace
} // namespace engine
