/*
 * Drives MusicBase on the null mixer and checks which track plays, how often a play reaches the
 * mixer, and which channel a stop silences. Most expectations rest on a seeded starting index, and
 * the first Step runs the player's start-up before music is asked for.
 */
#include "game/audio/MusicBase.h"

#include "tests/game/audio/AudioPlayersFixture.h"

using namespace engine;
using namespace game_audio_test;

namespace {

TEST_F(AudioPlayersTest, MenuTracksRotateAndEachReplacesTheLast) {
    // This seed makes the first Range(0, 3) give 0. PlayMusic moves on before it plays, so the
    // order is map1, map2, then round to map0.
    Start(SeedStartingAt(0, 3));
    Step();
    std::vector<std::string> tracks;
    for (int i = 0; i < 3; ++i) {
        music->PlayMusic(MusicType::Map, 1);
        tracks.push_back(MainTrack());
        Step(30);
    }
    EXPECT_EQ(tracks, (std::vector<std::string>{"map1", "map2", "map0"}));
    EXPECT_EQ(mixer.PlayCount(), 3u);
    for (const auto& r : mixer.History())
        EXPECT_TRUE(r.loop);
}

TEST_F(AudioPlayersTest, ASingleTrackIsNeverRestarted) {
    Start(1);
    music->MusicMap = Clips("only", 1);
    Step();
    music->PlayMusic(MusicType::Map, 1);
    Step(30);
    music->PlayMusic(MusicType::Map, 1);
    // The second request leaves the track running: still one play in the mixer.
    EXPECT_EQ(mixer.PlayCount(), 1u);
    EXPECT_EQ(MainTrack(), "only0");
}

TEST_F(AudioPlayersTest, PlayMusicWithAnInvalidTypeThrowsAndChangesNoTrack) {
    Start(SeedStartingAt(0, 3));
    Step();
    music->PlayMusic(MusicType::Map, 1);
    const auto playsBefore = mixer.PlayCount();
    try {
        music->PlayMusic(static_cast<MusicType>(2), 1);
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("newType"), std::string::npos) << e.what();
    }
    EXPECT_EQ(mixer.PlayCount(), playsBefore);
    EXPECT_EQ(MainTrack(), "map1");
    music->PlayMusic(MusicType::Map, 1);
    EXPECT_EQ(MainTrack(), "map2") << "the failed call moved no list on";
}

TEST_F(AudioPlayersTest, StopMusicStopsTheChosenChannelOrBoth) {
    struct Case {
        int chanel;
        bool mainStops, backgroundStops;
    };
    Start();
    Step();
    // Channel 1 is the main one and 2 the background one; both -1 and 0 stop the two together.
    for (const Case c :
         {Case{1, true, false}, Case{2, false, true}, Case{-1, true, true}, Case{0, true, true}}) {
        music->PlayMusic(MusicType::Map, 1);
        music->PlayMusic(MusicType::Match3, 2);
        ASSERT_TRUE(music->MainChannel()->IsPlaying());
        ASSERT_TRUE(music->BackgroundChannel()->IsPlaying());
        music->StopMusic(c.chanel);
        EXPECT_EQ(music->MainChannel()->IsPlaying(), !c.mainStops) << c.chanel;
        EXPECT_EQ(music->BackgroundChannel()->IsPlaying(), !c.backgroundStops) << c.chanel;
        // Silences whatever the case left playing, so the next case starts from two stopped
        // channels.
        music->StopMusic(-1);
    }
}

} // namespace
