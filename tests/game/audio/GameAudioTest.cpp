/*
 * Follows clips from the sound and music banks into a GameAudio and on to the players. Slots are
 * matched to the bank by name and checked for shape, length and clip names, then assignment is
 * checked to hand the players those very clips. The last test builds the music deferred and checks
 * that a track's samples are rendered only when its data is read. The tests share one pair of
 * banks, which they only read.
 */
#include "game/audio/GameAudio.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/audio/MusicBase.h"
#include "game/audio/SoundBase.h"
#include "game/sound/MusicBank.h"
#include "game/sound/SoundBank.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <type_traits>

using namespace engine;

namespace {

struct GameAudioTest : ::testing::Test {
    // Runs once before the first test of the suite, so each test reads the same two banks rather
    // than building its own.
    static void SetUpTestSuite() {
        soundBank = new sound::SoundBank(sound::SoundBank::Build());
        musicBank = new sound::MusicBank(sound::MusicBank::Build());
    }
    static void TearDownTestSuite() {
        delete soundBank;
        delete musicBank;
    }
    static inline sound::SoundBank* soundBank = nullptr;
    static inline sound::MusicBank* musicBank = nullptr;
};

TEST_F(GameAudioTest, EverySlotHoldsTheBanksClipsUnderItsName) {
    // The capture has to exist before FromBanks runs, or messages logged while the clips are built
    // would be missed.
    LogCapture log;
    const GameAudio audio = GameAudio::FromBanks(*soundBank, *musicBank);
    EXPECT_EQ(log.Count("GameAudio"), 0);
    EXPECT_EQ(log.Count("silent"), 0);

    const auto slots = soundBank->Slots();
    int visited = 0;
    audio.sounds.ForEachSlot([&](std::string_view name, const auto& slot) {
        ++visited;
        const auto bank = std::find_if(slots.begin(), slots.end(),
                                       [&](const sound::SoundSlot& s) { return s.name == name; });
        // An ASSERT inside this lambda leaves only the lambda: the walk goes on to the next slot,
        // but the end iterator is not dereferenced.
        ASSERT_NE(bank, slots.end()) << name;
        // A slot is either one ClipPtr or a list of them. The choice is made at compile time
        // because neither branch would compile for the other type.
        if constexpr (std::is_same_v<std::decay_t<decltype(slot)>, ClipPtr>) {
            ASSERT_NE(slot, nullptr) << name;
            EXPECT_FALSE(bank->list) << name;
            EXPECT_EQ(slot->Name(), name);
            EXPECT_NEAR(slot->Length(), bank->clips[0].Seconds(), 1e-6) << name;
            EXPECT_GT(slot->Length(), 0.0f) << name;
        } else {
            EXPECT_TRUE(bank->list) << name;
            ASSERT_EQ(slot.size(), bank->clips.size()) << name;
            for (std::size_t i = 0; i < slot.size(); ++i) {
                // List clips carry their index, so a slot named drop holds drop[0], drop[1] and so
                // on.
                EXPECT_EQ(slot[i]->Name(), std::string(name) + "[" + std::to_string(i) + "]");
                EXPECT_GT(slot[i]->Length(), 0.0f) << name;
            }
        }
    });
    // Guards against a walk that skips slots, which the checks inside the lambda could not notice.
    // Adding or removing a slot means changing this number.
    EXPECT_EQ(visited, 29);
    // What the game's callers index.
    EXPECT_GE(audio.sounds.star.size(), 3u);
    for (const auto* list :
         {&audio.sounds.complete, &audio.sounds.gameOver, &audio.sounds.SelectItem,
          &audio.sounds.drop, &audio.sounds.itemDestroy})
        EXPECT_FALSE(list->empty());

    ASSERT_EQ(audio.musicMap.size(), musicBank->MusicMap.size());
    ASSERT_EQ(audio.musicMatch3.size(), musicBank->MusicMatch3.size());
    EXPECT_FALSE(audio.musicMap.empty());
    EXPECT_FALSE(audio.musicMatch3.empty());
    EXPECT_EQ(audio.musicMatch3[0]->Name(), musicBank->MusicMatch3[0].name);
}

TEST_F(GameAudioTest, AssigningFillsThePlayersWithTheSameClips) {
    const GameAudio audio = GameAudio::FromBanks(*soundBank, *musicBank);
    Engine engine;
    auto* music = engine.CreateObject("MusicBase")->AddComponent<MusicBase>();
    auto* sounds = engine.CreateObject("SoundBase")->AddComponent<SoundBase>();
    // The argument's type picks the overload. No frame has been stepped yet, so the clips are in
    // place before the players start up.
    audio.AssignTo(*music);
    audio.AssignTo(*sounds);
    EXPECT_EQ(music->MusicMap, audio.musicMap);
    EXPECT_EQ(music->MusicMatch3, audio.musicMatch3);
    EXPECT_EQ(sounds->click, audio.sounds.click);
    EXPECT_EQ(sounds->BalanceFromCoolDownToActive, audio.sounds.BalanceFromCoolDownToActive);
    EXPECT_EQ(sounds->itemDestroy, audio.sounds.itemDestroy);
}

TEST_F(GameAudioTest, DeferredMusicIsTheBanksMusicRenderedOnlyWhenRead) {
    LogCapture log;
    const GameAudio audio = GameAudio::WithDeferredMusic(*soundBank);
    EXPECT_EQ(log.Count("GameAudio"), 0);
    ASSERT_NE(audio.sounds.click, nullptr);
    EXPECT_EQ(audio.sounds.itemDestroy.size(),
              GameAudio::FromBanks(*soundBank, *musicBank).sounds.itemDestroy.size());
    const auto same = [](const std::vector<ClipPtr>& clips, const std::vector<sound::Track>& bank) {
        ASSERT_EQ(clips.size(), bank.size());
        for (std::size_t i = 0; i < clips.size(); ++i) {
            EXPECT_EQ(clips[i]->Name(), bank[i].name);
            EXPECT_EQ(clips[i]->Frames(), bank[i].Frames()) << bank[i].name;
            EXPECT_EQ(clips[i]->Channels(), sound::Track::kChannels);
            EXPECT_EQ(clips[i]->Frequency(), bank[i].pcm.sampleRate);
            // Checked after name, frames, channels and frequency have been read, so none of those
            // may trigger rendering.
            EXPECT_FALSE(clips[i]->Rendered()) << bank[i].name;
        }
    };
    same(audio.musicMap, musicBank->MusicMap);
    same(audio.musicMatch3, musicBank->MusicMatch3);

    const auto data = audio.musicMatch3[1]->Data();
    // With both end iterators given, std::equal also fails when the lengths differ.
    EXPECT_TRUE(std::equal(data.begin(), data.end(), musicBank->MusicMatch3[1].pcm.samples.begin(),
                           musicBank->MusicMatch3[1].pcm.samples.end()));
    EXPECT_FALSE(audio.musicMatch3[0]->Rendered()) << "only the track read";
}

} // namespace
