/*
 * Checks the sound effects as the game gets them: the names and order of the slots, the limits on
 * each clip's length, level and edges, the pitches within two of the lists, and that building is
 * repeatable. One bank is built for the suite and only read by the tests. Most checks go through
 * Slots, which gives each sound's name, whether it is a list, and its clips; the pitch test reads
 * star and SelectItem straight from the bank.
 */
#include "game/sound/SoundBank.h"

#include "game/sound/Synth.h"
#include "tests/game/sound/Measure.h"

#include <array>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace sound {
namespace {

class SoundBankTest : public ::testing::Test {
protected:
    // Built once rather than before each test, because Build makes the samples of the whole bank.
    static void SetUpTestSuite() { _bank = new SoundBank(SoundBank::Build()); }
    static void TearDownTestSuite() {
        delete _bank;
        _bank = nullptr;
    }
    static const SoundBank& Bank() { return *_bank; }

private:
    static inline SoundBank* _bank = nullptr;
};

TEST_F(SoundBankTest, SlotsAreTheSoundPlayersInOrderWithTheirKinds) {
    // Names are compared by position, so adding, moving or renaming a slot needs the same change
    // here. The count must match the number of names: one too many does not compile, and one too
    // few leaves a null entry at the end.
    constexpr std::array<const char*, 29> kNames = {"click",
                                                    "Wings",
                                                    "cash",
                                                    "Coins",
                                                    "ChestOpen",
                                                    "swish",
                                                    "star",
                                                    "complete",
                                                    "gameOver",
                                                    "AddLifeTimeBoost",
                                                    "getStarIngr",
                                                    "timeOut",
                                                    "alert",
                                                    "wrongMatch",
                                                    "noMatch",
                                                    "SelectItem",
                                                    "ComboGratz",
                                                    "appearStipedColorBomb",
                                                    "appearPackage",
                                                    "drop",
                                                    "itemDestroy",
                                                    "boostBomb",
                                                    "boostColorReplace",
                                                    "strippedExplosion",
                                                    "destroyPackage",
                                                    "colorBombExpl",
                                                    "block_destroy",
                                                    "BalanceExplosion",
                                                    "BalanceFromCoolDownToActive"};
    // A name missing from this set is expected to be a single sound. Just the flag is compared,
    // not how many clips a list holds.
    const std::set<std::string> lists = {"swish",      "star",       "complete", "gameOver",
                                         "SelectItem", "ComboGratz", "drop",     "itemDestroy"};
    const auto slots = Bank().Slots();
    // Stops on a different count, so that the loop cannot run past the end of kNames.
    ASSERT_EQ(slots.size(), kNames.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(slots[i].name, kNames[i]);
        EXPECT_EQ(slots[i].list, lists.count(kNames[i]) == 1) << kNames[i];
    }
}

TEST_F(SoundBankTest, EveryClipIsAudibleShortUnclippedAndStartsAndEndsAtRest) {
    // Sounds the board plays many times a second must stay short or they pile up.
    const std::set<std::string_view> frequent = {"SelectItem", "drop", "itemDestroy", "click"};
    // These two get the longest limit, 2.6 s.
    const std::set<std::string_view> jingles = {"complete", "gameOver"};
    for (const SoundSlot& slot : Bank().Slots()) {
        // A slot without clips would skip the loop below and pass without being checked.
        ASSERT_FALSE(slot.clips.empty()) << slot.name;
        for (size_t i = 0; i < slot.clips.size(); ++i) {
            const Pcm& clip = slot.clips[i];
            // Failures inside the loop then name the clip, as in "star[1]".
            SCOPED_TRACE(std::string(slot.name) + "[" + std::to_string(i) + "]");
            EXPECT_EQ(clip.sampleRate, kSampleRate);
            EXPECT_GE(clip.Seconds(), 0.02);
            // The frequent sounds are looked up first, then the jingles, and the rest share one
            // limit: drop may last 0.25 s, complete 2.6 s and cash 1.2 s.
            const double longest = frequent.count(slot.name)  ? 0.25
                                   : jingles.count(slot.name) ? 2.6
                                                              : 1.2;
            EXPECT_LE(clip.Seconds(), longest);
            // Peak alone would let through a clip that is silent but for one spike; the RMS bound
            // asks for sound over the clip as a whole.
            EXPECT_GT(test::Rms(clip), 0.01);
            // Together with the next line this keeps the peak between about 0.45 and 0.75 of full
            // scale, so no clip reaches the limit of 16 bits and none is far weaker than the
            // others.
            EXPECT_LE(test::PeakDb(clip), -2.5);
            EXPECT_GE(test::PeakDb(clip), -7.0);
            // Playback jumps from silence to the first sample and back from the last: a click
            // unless both are near zero.
            EXPECT_LE(std::abs(clip.samples.front()), 330);
            // The bound of 330 is about one percent of full scale.
            EXPECT_LE(std::abs(clip.samples.back()), 330);
        }
    }
}

TEST_F(SoundBankTest, StarChimesRiseAndSelectNotesDiffer) {
    ASSERT_GE(Bank().star.size(), 3u);
    // Starting from 0 lets the first chime pass at any pitch that can be measured.
    double previous = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double hz = test::CrossingHz(Bank().star[i], 0.01, 0.3);
        // Each chime must be more than 5 percent above the one before; a semitone, about 5.9
        // percent, is enough.
        EXPECT_GT(hz, previous * 1.05) << "star " << i;
        previous = hz;
    }
    ASSERT_GE(Bank().SelectItem.size(), 3u);
    // The window is short because these notes may last no more than 0.25 s. Over 0.08 s a single
    // crossing is worth 6.25 Hz, which limits how finely the pitches can be told apart.
    std::vector<double> pitches;
    for (const Pcm& note : Bank().SelectItem)
        pitches.push_back(test::CrossingHz(note, 0.005, 0.08));
    // Compares each pair once. The margin of 3 percent is about half a semitone: next to a note
    // measured at 440 Hz, another must be more than 13.2 Hz away.
    for (size_t i = 0; i < pitches.size(); ++i)
        for (size_t j = i + 1; j < pitches.size(); ++j)
            EXPECT_GT(std::abs(pitches[i] - pitches[j]), 0.03 * pitches[i]) << i << " vs " << j;
}

TEST_F(SoundBankTest, BuildingAgainGivesTheSameSamples) {
    const SoundBank again = SoundBank::Build();
    const auto a = Bank().Slots();
    const auto b = again.Slots();
    // The slot counts, and then the clip counts of each slot, are compared before both banks are
    // indexed side by side.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].clips.size(), b[i].clips.size()) << a[i].name;
        for (size_t j = 0; j < a[i].clips.size(); ++j)
            EXPECT_TRUE(a[i].clips[j] == b[i].clips[j]) << a[i].name << "[" << j << "]";
    }
}

} // namespace
} // namespace sound
