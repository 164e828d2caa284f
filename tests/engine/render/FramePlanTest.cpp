#include "engine/render/FramePlan.h"

#include "engine/render/TextRenderer.h"
#include "engine/render/TextureStore.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr int kScreen = 400;

// A rectangle drawn in screen pixels: its left, top, width, height, turn, alpha and blending.
struct Box {
    float x, y, w, h;
    float rotation = 0;
    float alpha = 1;
    BlendMode blend = BlendMode::Alpha;
};

struct Planner {
    TextureStore textures;
    TextRenderer text;
    OpaqueRegions opaque;

    FramePlan Plan(const std::vector<Box>& boxes, bool cull = true, bool cut = false,
                   int screen = kScreen) {
        DrawList list(&textures, &text);
        OrthoView view;
        view.screenWidth = view.screenHeight = screen;
        list.SetView(view);
        int order = 0;
        for (const Box& b : boxes)
            list.Rect({DrawSpace::Screen, 0, order++}, {b.x + b.w / 2, b.y + b.h / 2}, {b.w, b.h},
                      b.rotation, {1, 1, 1, b.alpha}, b.blend);
        FramePlan plan;
        plan.Build(list, text, nullptr, textures, cull ? &opaque : nullptr, cut);
        return plan;
    }
};

double Area(RectI r) {
    return r.Empty() ? 0 : double(r.w) * r.h;
}

bool Inside(RectI inner, RectI outer) {
    return !inner.Empty() && Intersect(inner, outer) == inner;
}

// The pixels a command may touch: its bounding box and a pixel round it, within the screen.
TEST(FramePlanTest, ABoxIsTheCommandsPixelsAndAPixelRound) {
    Planner p;
    const FramePlan plan = p.Plan({{10, 20, 30, 40}, {-50, -50, 80, 60}, {390.5f, 0, 40, 10}});
    ASSERT_EQ(plan.Items().size(), 3u);
    EXPECT_EQ(plan.Items()[0].box, (RectI{9, 19, 32, 42}));
    EXPECT_EQ(plan.Items()[1].box, (RectI{0, 0, 31, 11})); // cut to the screen
    EXPECT_EQ(plan.Items()[2].box, (RectI{389, 0, 11, 11}));
    EXPECT_DOUBLE_EQ(plan.Items()[0].area, 30.0 * 40);
    EXPECT_DOUBLE_EQ(plan.Items()[1].area, 30.0 * 10);
}

// What lies wholly under an opaque upright rectangle drawn later is left out, and nothing else.
TEST(FramePlanTest, OnlyWhatAnOpaqueUprightRectangleDrawnLaterCoversIsHidden) {
    struct Case {
        const char* name;
        std::vector<Box> boxes; // the first is the one asked about
        bool hidden;
    };
    const Case cases[] = {
        {"under a later opaque one", {{100, 100, 50, 50}, {0, 0, 300, 300}}, true},
        {"over it (drawn later)", {{0, 0, 300, 300}, {100, 100, 50, 50}}, false},
        {"sticking out of it", {{100, 100, 250, 50}, {0, 0, 300, 300}}, false},
        {"its pixel of margin outside", {{1, 100, 50, 50}, {1, 0, 300, 300}}, false},
        {"the cover translucent", {{100, 100, 50, 50}, {0, 0, 300, 300, 0, 0.99f}}, false},
        {"the cover turned", {{140, 140, 20, 20}, {0, 0, 300, 300, 30}}, false},
        {"the cover additive",
         {{100, 100, 50, 50}, {0, 0, 300, 300, 0, 1, BlendMode::Additive}},
         false},
        // Edges inside a pixel: the cover stops a pixel short of them.
        {"an edge inside a pixel, clear of it", {{100, 100, 50, 50}, {0.5f, 0.5f, 300, 300}}, true},
        {"an edge inside a pixel, at it", {{2, 100, 50, 50}, {0.5f, 0, 300, 300}}, false},
        {"under one of two covers",
         {{100, 100, 50, 50}, {0, 0, 120, 400}, {90, 0, 300, 400}},
         true},
        {"under two covers together only",
         {{100, 100, 50, 50}, {0, 0, 125, 400}, {125, 0, 275, 400}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Planner p;
        const FramePlan plan = p.Plan(c.boxes);
        ASSERT_EQ(plan.Items().size(), c.boxes.size());
        EXPECT_EQ(plan.Items()[0].hidden, c.hidden);
        EXPECT_EQ(plan.HiddenCount(), c.hidden ? 1u : 0u);
        // Without culling nothing is hidden, and the coverage counts everything.
        const FramePlan whole = p.Plan(c.boxes, false);
        EXPECT_EQ(whole.HiddenCount(), 0u);
        EXPECT_DOUBLE_EQ(whole.Coverage(), plan.CoverageBeforeCulling());
        EXPECT_LE(plan.Coverage(), whole.Coverage());
    }
}

// A large command mostly under a later cover is drawn only in bands round it: the bands and the
// covered part make up its box exactly, and its area is what the bands hold.
TEST(FramePlanTest, ALargeDrawIsCutIntoBandsRoundTheCoverOnly) {
    struct Case {
        const char* name;
        Box big, cover;
        bool cut;
        std::size_t bands;
    };
    const Case cases[] = {
        {"cover in the middle", {0, 0, 400, 400}, {100, 100, 200, 200}, true, 4},
        {"cover over the top half", {0, 0, 400, 400}, {-10, -10, 420, 210}, true, 1},
        {"cover on the left edge", {0, 0, 400, 400}, {-10, 100, 110, 200}, true, 3},
        {"cover too small (< 4096 px)", {0, 0, 400, 400}, {100, 100, 60, 60}, false, 0},
        {"cover under a tenth of it", {0, 0, 400, 400}, {100, 100, 120, 120}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Planner p;
        const FramePlan plan = p.Plan({c.big, c.cover}, true, true);
        const FramePlan::Item& item = plan.Items()[0];
        EXPECT_FALSE(item.hidden);
        ASSERT_EQ(item.bandCount, c.bands);
        // Asked not to cut (a renderer whose clip is not exact), it never is.
        EXPECT_EQ(p.Plan({c.big, c.cover}, true, false).Items()[0].bandCount, 0u);
        if (!c.cut) {
            EXPECT_DOUBLE_EQ(item.area, item.wholeArea);
            continue;
        }
        // The cover's edges are on pixel boundaries: its opaque pixels are its rectangle.
        const RectI coverPixels{int(c.cover.x), int(c.cover.y), int(c.cover.w), int(c.cover.h)};
        const RectI covered = Intersect(item.box, Intersect(coverPixels, plan.Screen()));
        double bandArea = 0;
        for (std::uint32_t b = item.firstBand; b < item.firstBand + item.bandCount; ++b) {
            const RectI band = plan.Bands()[b];
            EXPECT_TRUE(Inside(band, item.box));
            EXPECT_TRUE(Intersect(band, covered).Empty()) << "a band overlaps the cover";
            for (std::uint32_t o = item.firstBand; o < b; ++o)
                EXPECT_TRUE(Intersect(band, plan.Bands()[o]).Empty()) << "bands overlap";
            bandArea += Area(band);
        }
        EXPECT_DOUBLE_EQ(bandArea + Area(covered), Area(item.box)); // no gap left undrawn
        EXPECT_LT(item.area, item.wholeArea);
        EXPECT_NEAR(item.area, plan.AreaIn(item, item.box) - plan.AreaIn(item, covered), 1e-6);
    }
}

// Where two frames can differ: nothing for the same frame; the whole screen for another size;
// else a few rectangles apart from each other that hold every command that changed.
TEST(FramePlanTest, DamageHoldsEveryChangeInAFewRectanglesApart) {
    const std::vector<Box> still = {{0, 0, 400, 400}, {20, 20, 10, 10}, {300, 300, 20, 20}};
    struct Case {
        const char* name;
        std::vector<Box> before, after;
        std::size_t rects;       // how many rectangles the damage has (0: none)
        std::vector<Box> change; // what must lie inside them
    };
    auto with = [&](std::vector<Box> extra) {
        std::vector<Box> out = still;
        out.insert(out.end(), extra.begin(), extra.end());
        return out;
    };
    const Case cases[] = {
        {"the same frame", still, still, 0, {}},
        {"a box moves a little",
         with({{100, 100, 20, 20}}),
         with({{104, 100, 20, 20}}),
         1,
         {{100, 100, 20, 20}, {104, 100, 20, 20}}},
        {"a box jumps across",
         with({{40, 40, 20, 20}}),
         with({{340, 40, 20, 20}}),
         2,
         {{40, 40, 20, 20}, {340, 40, 20, 20}}},
        {"a box appears", still, with({{200, 200, 30, 30}}), 1, {{200, 200, 30, 30}}},
        {"a box goes", with({{200, 200, 30, 30}}), still, 1, {{200, 200, 30, 30}}},
        {"two near boxes change",
         with({{100, 100, 20, 20}, {123, 100, 20, 20}}),
         with({{100, 101, 20, 20}, {123, 101, 20, 20}}),
         1,
         {{100, 100, 20, 20}, {123, 100, 20, 20}}},
        {"six far boxes change",
         with({{10, 60, 8, 8},
               {90, 160, 8, 8},
               {170, 10, 8, 8},
               {250, 370, 8, 8},
               {330, 250, 8, 8},
               {380, 120, 8, 8}}),
         with({{10, 61, 8, 8},
               {90, 161, 8, 8},
               {170, 11, 8, 8},
               {250, 371, 8, 8},
               {330, 251, 8, 8},
               {380, 121, 8, 8}}),
         4,
         {{10, 60, 8, 9},
          {90, 160, 8, 9},
          {170, 10, 8, 9},
          {250, 370, 8, 9},
          {330, 250, 8, 9},
          {380, 120, 8, 9}}},
        {"a box under the others turns translucent",
         with({{150, 150, 40, 40}}),
         with({{150, 150, 40, 40, 0, 0.5f}}),
         1,
         {{150, 150, 40, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Planner p;
        const FramePlan before = p.Plan(c.before, false), after = p.Plan(c.after, false);
        const std::vector<RectI> damage = after.Damage(before);
        ASSERT_EQ(damage.size(), c.rects);
        for (std::size_t i = 0; i < damage.size(); ++i) {
            EXPECT_TRUE(Inside(damage[i], after.Screen()));
            for (std::size_t k = 0; k < i; ++k)
                EXPECT_TRUE(Intersect(damage[i], damage[k]).Empty()) << "rectangles overlap";
        }
        for (const Box& b : c.change) {
            const RectI box{int(b.x), int(b.y), int(b.w), int(b.h)};
            const bool held = std::any_of(damage.begin(), damage.end(),
                                          [&](const RectI& d) { return Inside(box, d); });
            EXPECT_TRUE(held) << box.x << "," << box.y;
        }
        // The still background is never damaged whole for a small change.
        double area = 0;
        for (const RectI& d : damage)
            area += Area(d);
        EXPECT_LT(area, Area(after.Screen()) / 4);
    }
    Planner p;
    const std::vector<RectI> resized =
        p.Plan(still, false, false, 300).Damage(p.Plan(still, false));
    ASSERT_EQ(resized.size(), 1u);
    EXPECT_EQ(resized[0], (RectI{0, 0, 300, 300}));
}

} // namespace
