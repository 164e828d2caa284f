/*
 * Checks the two halves of clipping: turning an area's world box into a pixel rectangle, and
 * finding which ancestor's area applies to an object. Neither needs a frame to be stepped, as both
 * are queried straight after the changes.
 */
#include "engine/render/ClipArea.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(ClipArea, TheRectangleIsItsWorldBoxOnTheScreenRoundedToPixels) {
    Engine engine;
    Object* frame = engine.CreateObject("frame");
    auto* clip = frame->AddComponent<ClipArea>();
    const OrthoView view{{0, 0}, 5.0f, 200, 200}; // 20 pixels a unit, origin at (100, 100)
    struct Case {
        const char* what;
        Vec3 position;
        Vec2 offset, size;
        RectI expected;
    };
    // World y points up and pixel y down, so the rectangle starts at the box's top edge. In the
    // rounding case the sides fall at 89.8 and 110.6, which become 90 and 111, a width of 21. The
    // last case shows that the result is not cut to the screen.
    const Case cases[] = {
        {"centred on the origin", {0, 0, 0}, {0, 0}, {4, 2}, {60, 80, 80, 40}},
        {"moved with its object, y up", {1, 2, 0}, {0, 0}, {2, 2}, {100, 40, 40, 40}},
        {"and by its offset", {1, 2, 0}, {-1, -2}, {2, 2}, {80, 80, 40, 40}},
        {"edges between pixels round to the nearest",
         {0.01f, 0, 0},
         {0, 0},
         {1.04f, 1},
         {90, 90, 21, 20}},
        {"larger than the screen", {0, 0, 0}, {0, 0}, {20, 20}, {-100, -100, 400, 400}},
    };
    for (const Case& c : cases) {
        frame->SetPosition(c.position);
        clip->offset = c.offset;
        clip->size = c.size;
        EXPECT_EQ(clip->ScreenRect(view), c.expected) << c.what;
    }
}

TEST(ClipArea, AnObjectIsClippedByItsNearestEnabledAncestorsArea) {
    Engine engine;
    Object* outer = engine.CreateObject("outer");
    Object* inner = engine.CreateObject("inner", outer);
    Object* item = engine.CreateObject("item", inner);
    auto* outerClip = outer->AddComponent<ClipArea>();
    auto* innerClip = inner->AddComponent<ClipArea>();
    item->AddComponent<ClipArea>(); // its own area clips its children, not itself

    EXPECT_EQ(ClipArea::Around(*item), innerClip);
    EXPECT_EQ(ClipArea::Around(*inner), outerClip);
    EXPECT_EQ(ClipArea::Around(*outer), nullptr);
    // A disabled area is passed over and the search goes on upwards.
    innerClip->SetEnabled(false);
    EXPECT_EQ(ClipArea::Around(*item), outerClip);
    outerClip->SetEnabled(false);
    EXPECT_EQ(ClipArea::Around(*item), nullptr);
}

} // namespace
} // namespace engine
