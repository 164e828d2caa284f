// The two players together: their start-up against the menu controller, and one of each.
#include "game/audio/MusicBase.h"
#include "game/audio/SoundBase.h"
#include "tests/game/audio/AudioPlayersFixture.h"

using namespace engine;
using namespace game_audio_test;

namespace {

TEST_F(AudioPlayersTest, ThePlayersStartBeforeTheMenuControllerPlaysMusic) {
    menuFirst = true; // made before the players, as a scene may list it
    Start();
    Step();
    // All the players' sources were there on the probe's first frame although the probe was
    // created first, so start-up order does not depend on creation order.
    EXPECT_EQ(menu->sourcesSeen, 3);
    EXPECT_EQ(mixer.PlayCount(), 1u);
    EXPECT_TRUE(music->MainChannel()->IsPlaying());
}

TEST_F(AudioPlayersTest, ASecondPlayersObjectIsDestroyedWithoutStartingUp) {
    Start();
    Object* secondMusic = engine->CreateObject("MusicBase (copy)");
    secondMusic->AddComponent<MusicBase>();
    Object* secondSounds = engine->CreateObject("SoundBase (copy)");
    secondSounds->AddComponent<SoundBase>();
    // Taken before the step that destroys the copies: the Refs then read as null, where the raw
    // pointers would dangle.
    const Ref<Object> musicCopy(secondMusic), soundsCopy(secondSounds);
    menu = engine->CreateObject("GodScript")->AddComponent<MenuProbe>();
    Step();
    EXPECT_EQ(musicCopy, nullptr);
    EXPECT_EQ(soundsCopy, nullptr);
    EXPECT_EQ(MusicBase::Instance.Get(), music);
    EXPECT_EQ(SoundBase::Instance.Get(), sounds);
    EXPECT_EQ(menu->sourcesSeen, 3) << "two music channels and one effects channel, no more";
}

} // namespace
