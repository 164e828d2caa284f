// Counts every allocation of the program, to show that a one-shot costs none.
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullMixer.h"
#include "engine/core/Engine.h"
#include "tests/support/CountingNew.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(AllocationTest, PlayOneShotAllocatesNothingOnceWarm) {
    NullMixer mixer(nullptr, 64, 16);
    Engine engine;
    engine.SetService<Mixer>(&mixer);
    auto* source = engine.CreateObject("sfx")->AddComponent<AudioSource>();
    const ClipPtr clip = AudioClip::FromPcm("pop", AudioClip::Samples(300), 10000); // 0.03 s
    for (int i = 0; i < 100; ++i)
        source->PlayOneShot(clip);
    engine.StepFrame(1.0 / 60);

    const long before = g_allocations.load();
    for (int frame = 0; frame < 20; ++frame) {
        for (int i = 0; i < 50; ++i) // more than the voices: the oldest are cut short
            source->PlayOneShot(clip, 0.5f);
        engine.StepFrame(1.0 / 60);
    }
    const long allocations = g_allocations.load() - before;
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(mixer.PlayCount(), 1100u);
    const long probe = g_allocations.load();
    static int* volatile escaped; // so that the compiler cannot elide the pair
    escaped = new int(1);
    delete escaped;
    EXPECT_EQ(g_allocations.load() - probe, 1) << "the counter sees allocations";
}
