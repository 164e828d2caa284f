/*
 * Checks the uniform scale that ScreenResolution gives to a list of screens for a given screen
 * size. Each case builds its own engine, sets the size, adds the component and steps one frame,
 * after which the scale is read from the objects. Cases with a second size then resize and step
 * once more, to see whether the component follows.
 */
#include "game/display/ScreenResolution.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// One screen's factor, or the factor after a resize following the first frame.
struct Case {
    const char* what;
    int width, height;
    bool narrowing, widening;
    float minNarrowing, maxWidening;
    float expected;
    bool realTime = false;
    int resizedWidth = 0, resizedHeight = 0; // 0: no resize
    float expectedAfterResize = 0;
};

TEST(ScreenResolutionTest, FactorForTheScreensShape) {
    // The factor is the screen's width / height over that of 720 x 1280, which is 0.5625: 1080 x
    // 2340 gives 0.4615 / 0.5625 = 0.8205. With narrowing off it does not fall below 1, with
    // widening off it does not rise above 1. The lower bound is applied after that and the upper
    // one last, so bounds of 1.5 and 0.5 give 0.5.
    const Case cases[] = {
        {"design shape", 720, 1280, true, true, 0, 100, 1.0f},
        {"taller phone", 1080, 2340, true, true, 0, 100, 0.8205f},
        {"tallest phone", 1440, 3200, true, true, 0, 100, 0.8f},
        {"wider tablet", 1200, 1920, true, true, 0, 100, 1.1111f},
        {"square-ish tablet", 1536, 2048, true, true, 0, 100, 1.3333f},
        {"no narrowing", 1080, 2340, false, true, 0, 100, 1.0f},
        {"no widening", 1536, 2048, true, false, 0, 100, 1.0f},
        {"narrowing bounded", 1080, 2340, true, true, 0.9f, 100, 0.9f},
        {"widening bounded", 1536, 2048, true, true, 0, 1.2f, 1.2f},
        {"lower bound above 1, design shape", 1080, 1920, true, true, 1.25f, 100, 1.25f},
        {"lower bound above 1, taller", 1080, 2340, true, true, 1.25f, 100, 1.25f},
        {"lower bound above 1, neither allowed", 1536, 2048, false, false, 1.25f, 100, 1.25f},
        {"upper bound below 1 wins over the lower", 1080, 1920, false, false, 1.5f, 0.5f, 0.5f},
        {"landscape", 1920, 1080, true, true, 0, 100, 3.1605f},
        {"resized, not real time", 1080, 1920, true, true, 0, 100, 1.0f, false, 1080, 2340, 1.0f},
        {"resized, real time", 1080, 1920, true, true, 0, 100, 1.0f, true, 1080, 2340, 0.8205f},
        {"rotated, real time", 1080, 2340, true, true, 0, 100, 0.8205f, true, 2340, 1080, 3.8519f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine e;
        e.SetScreenSize(c.width, c.height);
        Object* a = e.CreateObject("A");
        Object* b = e.CreateObject("B");
        const Ref<Object> gone(e.CreateObject("Gone"));
        e.Destroy(gone.Get()); // a screen that went: the others are still scaled
        e.StepFrame(1.0 / 60);
        auto* scaler = e.CreateObject("Scaler")->AddComponent<ScreenResolution>();
        scaler->ScaleNarrowing = c.narrowing;
        scaler->ScaleWidening = c.widening;
        scaler->MinNarrowing = c.minNarrowing;
        scaler->MaxWidening = c.maxWidening;
        scaler->RealTimeScale = c.realTime;
        // The destroyed screen sits in the middle, so a loop that stopped at it would leave b
        // unscaled.
        scaler->Screens = {a, gone, b};
        e.StepFrame(1.0 / 60);
        for (Object* o : {a, b}) {
            EXPECT_NEAR(o->LocalScale().x, c.expected, 1e-4f) << o->Name();
            EXPECT_EQ(o->LocalScale().x, o->LocalScale().y);
            EXPECT_EQ(o->LocalScale().x, o->LocalScale().z);
        }
        if (c.resizedWidth == 0) continue;
        e.SetScreenSize(c.resizedWidth, c.resizedHeight);
        // Only with RealTimeScale does this frame bring a new factor; otherwise the first one
        // stays.
        e.StepFrame(1.0 / 60);
        EXPECT_NEAR(a->LocalScale().x, c.expectedAfterResize, 1e-4f);
    }
}

} // namespace
