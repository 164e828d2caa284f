/*
 * Checks the WAV encoder byte by byte on a five-sample clip, checks that a write into a missing
 * folder reports failure, and can export the game's built sounds for listening. The export builds
 * both banks from nothing and passes their clips and tracks to the same WriteWav that the failure
 * test uses. It needs an environment variable naming a folder; without one it is skipped.
 */
#include "game/sound/Wav.h"

#include "game/sound/MusicBank.h"
#include "game/sound/SoundBank.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace sound {
namespace {

// Reads four bytes, lowest first; the caller makes sure that at + 3 is inside the buffer. The top
// byte is cast before its shift, because as a promoted int it could be shifted into the sign bit.
// Bytes 22 56 00 00 in hex give 0x5622, which is 22050.
std::uint32_t Read32(const std::vector<std::uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

TEST(WavTest, EncodesMono16BitLittleEndian) {
    const Pcm pcm{22050, {0, 1, -1, 32767, -32768}};
    const auto bytes = EncodeWav(pcm);
    // An assertion that stops the test, since the reads below index the buffer without a check.
    ASSERT_EQ(bytes.size(), 44u + 10u);
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    // The RIFF size leaves out its own tag and size field: 54 - 8 = 46.
    EXPECT_EQ(Read32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(bytes[22], 1);              // channels
    EXPECT_EQ(Read32(bytes, 24), 22050u); // rate
    EXPECT_EQ(Read32(bytes, 28), 44100u); // bytes per second
    EXPECT_EQ(bytes[34], 16);             // bits
    EXPECT_EQ(std::memcmp(bytes.data() + 36, "data", 4), 0);
    EXPECT_EQ(Read32(bytes, 40), 10u);
    // Low byte first in two's complement: -1 is FF FF, 32767 is FF 7F and -32768 is 00 80.
    const std::uint8_t samples[] = {0, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x80};
    EXPECT_EQ(std::memcmp(bytes.data() + 44, samples, 10), 0);
}

TEST(WavTest, WriteFailsCleanlyOnAnUnwritablePath) {
    EXPECT_FALSE(WriteWav(Pcm{22050, {1, 2}}, "/nonexistent-dir/x.wav"));
}

// Listening aid: GLIMMET_SOUND_DUMP=<folder> writes every clip and track there as WAV.
TEST(WavTest, DumpsAllSoundsWhenAsked) {
    const char* dir = std::getenv("GLIMMET_SOUND_DUMP");
    if (!dir || !*dir) GTEST_SKIP() << "set GLIMMET_SOUND_DUMP to a folder to write the sounds";
    const std::filesystem::path folder(dir);
    std::filesystem::create_directories(folder);
    const SoundBank sounds = SoundBank::Build();
    for (const SoundSlot& slot : sounds.Slots())
        for (size_t i = 0; i < slot.clips.size(); ++i) {
            // The index keeps the clips of a list slot from overwriting one another; other slots
            // use the plain name.
            const std::string name = std::string(slot.name) +
                                     (slot.list ? "_" + std::to_string(i) : std::string()) + ".wav";
            EXPECT_TRUE(WriteWav(slot.clips[i], folder / name)) << name;
        }
    const MusicBank music = MusicBank::Build();
    for (const Track& t : music.MusicMap)
        EXPECT_TRUE(WriteWav(t.pcm, folder / ("MusicMap_" + t.name + ".wav")));
    for (const Track& t : music.MusicMatch3)
        EXPECT_TRUE(WriteWav(t.pcm, folder / ("MusicMatch3_" + t.name + ".wav")));
}

} // namespace
} // namespace sound
