#include "engine/audio/NullMixer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

ClipPtr Clip(const char* name, float seconds, int rate = 1000) {
    return AudioClip::FromPcm(name, AudioClip::Samples(static_cast<std::size_t>(seconds * rate)),
                              rate);
}

std::vector<std::string> Names(const std::vector<NullMixer::Record>& records) {
    std::vector<std::string> out;
    for (const auto& r : records)
        out.push_back(r.ClipName());
    return out;
}

TEST(NullMixerTest, FullVoicesCutTheOldestOneShotAndHistoryIsARing) {
    Engine engine;
    NullMixer mixer(&engine, 3, 2);
    const ClipPtr a = Clip("a", 1), b = Clip("b", 1), c = Clip("c", 1), d = Clip("d", 1);
    mixer.PlayOneShot(7, a, 1, 1);
    mixer.PlayOneShot(7, b, 1, 1);
    mixer.PlayOneShot(7, c, 1, 1);
    EXPECT_EQ(Names(mixer.NowPlaying(7)), (std::vector<std::string>{"b", "c"}));
    mixer.Play(7, d, 1, true);
    EXPECT_EQ(Names(mixer.NowPlaying(7)), (std::vector<std::string>{"d", "c"}));
    EXPECT_EQ(mixer.PlayCount(), 4u);
    EXPECT_EQ(Names(mixer.History()), (std::vector<std::string>{"b", "c", "d"}));
    engine.StepFrame(0.05);
    mixer.PlayOneShot(7, a, 1, 1);
    EXPECT_EQ(mixer.PlayedInFrame(1).size(), 1u);
    mixer.ClearHistory();
    EXPECT_TRUE(mixer.History().empty());
    EXPECT_EQ(mixer.PlayCount(), 0u);
}

} // namespace
