/*
 * Checks how a picture breaks into a grid of pieces as an amount goes from 0 to 1, and the hash
 * that gives repeatable numbers between 0 and 1. Drawn() breaks the same 6 x 6 square into a new
 * draw list, and the tests read the outcome from that list alone: its commands are the pieces
 * left, and their vertices tell place, texture part and fading. Nothing is rendered, so no engine
 * or camera is needed.
 */
#include "engine/render/Fragments.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <set>

namespace engine {
namespace {

constexpr DrawLayer kLayer{DrawSpace::World, 0, 0};
constexpr Vec2 kCorners[4] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}};

Sprite Picture() {
    Sprite s;
    s.texture = 1;
    s.rect = {0, 0, 12, 12};
    return s;
}

DrawList Drawn(FragmentLook look, Color tint = Color::White()) {
    DrawList list;
    DrawFragments(list, kLayer, Picture(), kCorners, tint, BlendMode::Alpha, look);
    return list;
}

// Follows the command's first index to a vertex and takes the alpha there, so one corner stands
// for the whole piece.
float AlphaOf(const DrawList& list, std::size_t command) {
    return list.Vertices()[static_cast<std::size_t>(list.Indices()[list.Commands()[command].first])]
        .color.a;
}

/// The grid cells still drawn, by the texture corner each piece shows.
std::set<std::pair<float, float>> CellsLeft(const DrawList& list) {
    // The texture corner still names the cell once a piece has moved. Lists of the same grid give
    // a cell the same floats, so exact comparison works.
    std::set<std::pair<float, float>> cells;
    for (const auto& c : list.Commands()) {
        const Vec2 uv = list.Vertices()[static_cast<std::size_t>(list.Indices()[c.first])].uv;
        cells.insert({uv.x, uv.y});
    }
    return cells;
}

TEST(Fragments, WholeAtZeroGoneAtOneAndForANaN) {
    const DrawList whole = Drawn({0.0f});
    ASSERT_EQ(whole.Commands().size(), 1u);
    EXPECT_EQ(whole.Vertices()[0].position, kCorners[0]);
    EXPECT_EQ(whole.Vertices()[2].position, kCorners[2]);
    // Amounts outside 0..1 act like the nearer end.
    EXPECT_EQ(Drawn({-1.0f}).Commands().size(), 1u);
    EXPECT_TRUE(Drawn({1.0f}).Commands().empty());
    EXPECT_TRUE(Drawn({2.0f}).Commands().empty());
    EXPECT_TRUE(Drawn({std::numeric_limits<float>::quiet_NaN()}).Commands().empty());
}

TEST(Fragments, JustBrokenTheGridTilesThePictureAndItsTexture) {
    for (const int grid : {1, 3, 6}) {
        FragmentLook look;
        look.amount = 1e-7f; // no fragment has moved yet
        look.grid = grid;
        const DrawList list = Drawn(look);
        ASSERT_EQ(list.Commands().size(), static_cast<std::size_t>(grid * grid)) << grid;
        float area = 0, uvArea = 0;
        std::set<std::pair<float, float>> cells;
        for (std::size_t c = 0; c < list.Commands().size(); ++c) {
            // The pieces have equally many vertices, so piece c starts at c times that number; v
            // and v + 2 are opposite corners.
            const std::size_t v = list.Vertices().size() / list.Commands().size() * c;
            const Vec2 a = list.Vertices()[v].position, b = list.Vertices()[v + 2].position;
            const Vec2 ua = list.Vertices()[v].uv, ub = list.Vertices()[v + 2].uv;
            area += (b.x - a.x) * (b.y - a.y);
            // The uv can run against the positions, which makes the product negative.
            uvArea += std::abs((ub.x - ua.x) * (ub.y - ua.y));
            cells.insert({a.x, a.y});
            EXPECT_GE(a.x, -1e-4f);
            EXPECT_LE(b.x, 6 + 1e-4f);
        }
        EXPECT_NEAR(area, 36, 1e-3f) << grid;
        EXPECT_NEAR(uvArea, 1, 1e-4f) << grid;
        EXPECT_EQ(cells.size(), static_cast<std::size_t>(grid * grid)) << "no two in one place";
    }
    FragmentLook odd;
    odd.amount = 1e-7f;
    odd.grid = 0;
    EXPECT_EQ(Drawn(odd).Commands().size(), 1u) << "at least one piece";
    odd.grid = 1000;
    EXPECT_EQ(Drawn(odd).Commands().size(), 32u * 32u) << "at most 32 a side";
}

TEST(Fragments, PiecesFadeAndGoAsTheAmountGrowsInAnOrderFromTheSeed) {
    FragmentLook look;
    look.grid = 6;
    // One more than the 6 x 6 pieces, so the first amount passes with all of them left.
    std::size_t lastCount = 37;
    for (const float amount : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
        look.amount = amount;
        const DrawList list = Drawn(look, {1, 1, 1, 0.8f});
        EXPECT_LE(list.Commands().size(), lastCount) << amount;
        lastCount = list.Commands().size();
        // Starts opaque, so from amount 0.3 on an empty list fails the check below: even at 0.9
        // some piece must be left, fainter than 0.6.
        float faintest = 1;
        for (std::size_t c = 0; c < list.Commands().size(); ++c) {
            EXPECT_LE(AlphaOf(list, c), 0.8f + 1e-6f) << amount;
            faintest = std::min(faintest, AlphaOf(list, c));
        }
        if (amount >= 0.3f) {
            EXPECT_LT(faintest, 0.6f) << amount << ": pieces on their way fade";
        }
    }
    look.amount = 0.5f;
    const DrawList half = Drawn(look);
    EXPECT_GT(half.Commands().size(), 0u);
    EXPECT_LT(half.Commands().size(), 36u);
    EXPECT_TRUE(Drawn(look).SameAs(half)) << "the same seed breaks the same way";
    look.seed = 0.25f;
    const DrawList other = Drawn(look);
    EXPECT_FALSE(other.SameAs(half)) << "another seed breaks another way";
    EXPECT_NE(CellsLeft(other), CellsLeft(half)) << "and other pieces go first";
}

TEST(Fragments, StableHashIsInTheUnitRangeAndSpreadsOverIt) {
    int low = 0, high = 0;
    for (std::uint32_t i = 0; i < 4000; ++i) {
        const float h = StableHash(0.5f, i);
        ASSERT_GE(h, 0.0f);
        ASSERT_LT(h, 1.0f);
        low += h < 0.25f;
        high += h >= 0.75f;
    }
    // A quarter of 4000 is 1000. An even random spread has a standard deviation of about 27 here,
    // sqrt(4000 x 0.25 x 0.75), so 150 leaves wide room.
    EXPECT_NEAR(low, 1000, 150);
    EXPECT_NEAR(high, 1000, 150);
    EXPECT_EQ(StableHash(0.5f, 7), StableHash(0.5f, 7));
    EXPECT_NE(StableHash(0.5f, 7), StableHash(0.5f, 8));
    EXPECT_NE(StableHash(0.5f, 7), StableHash(0.75f, 7));
}

} // namespace
} // namespace engine
