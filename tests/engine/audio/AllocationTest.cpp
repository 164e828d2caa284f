// Counts every allocation of the program, to show that a one-shot costs none.
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullMixer.h"
#include "engine/core/Engine.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {
std::atomic<long> g_allocations{0};

void* Allocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
} // namespace

// Every form that GCC and clang call without an alignment, so that ASan sees matching pairs.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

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
