// The volumes the toggles store and show, across runs.
#include "game/audio/VolumeToggle.h"

#include "tests/game/audio/AudioPlayersFixture.h"

using namespace engine;
using namespace game_audio_test;

namespace {

TEST_F(AudioPlayersTest, FirstRunStoresFullVolumesAndBothTogglesShowOn) {
    Start();
    // Stored gives -1 for a missing key: Start alone writes nothing, and the defaults are saved
    // during the first frame.
    EXPECT_EQ(Stored("MusicVolume"), -1.0f);
    Step();
    EXPECT_EQ(Stored("MusicVolume"), 1.0f);
    EXPECT_EQ(Stored("SoundVolume"), 1.0f);
    EXPECT_EQ(music->MainChannel()->Volume(), 1.0f);
    EXPECT_EQ(music->BackgroundChannel()->Volume(), 1.0f);
    EXPECT_FALSE(music->BackgroundChannel()->PlayOnStart());
    // ShowSettings first sets both toggles to the wrong state, so finding them on proves that
    // opening the window corrected them.
    const Settings s = ShowSettings(false);
    EXPECT_TRUE(s.music->IsOn());
    EXPECT_TRUE(s.sound->IsOn());
}

TEST_F(AudioPlayersTest, TogglesOffAreStoredAndSurviveARestart) {
    Start();
    Step();
    const Settings s = ShowSettings(true);
    s.music->Press();
    s.sound->Press();
    // Stored reads the folder through a new PreferenceStore, so the press must already have
    // reached the disk, not just the running store.
    EXPECT_EQ(Stored("MusicVolume"), 0.0f);
    EXPECT_EQ(Stored("SoundVolume"), 0.0f);

    Restart();
    Step();
    EXPECT_EQ(music->MusicVolume(), 0.0f);
    EXPECT_EQ(sounds->SoundVolume(), 0.0f);
    music->PlayMusic(MusicType::Map, 1);
    sounds->PlayOneShot(sounds->click, false);
    // Start cleared the history, so it holds just the music and then the click.
    const auto played = mixer.History();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].volume, 0.0f) << "the music plays, silently";
    EXPECT_EQ(played[1].volume, 0.0f);
    EXPECT_TRUE(music->MainChannel()->IsPlaying());
    const Settings again = ShowSettings(true);
    EXPECT_FALSE(again.music->IsOn());
    EXPECT_FALSE(again.sound->IsOn());

    again.music->Press();
    EXPECT_EQ(Stored("MusicVolume"), 1.0f);
    EXPECT_EQ(music->MainChannel()->Volume(), 1.0f) << "the playing music comes back";
}

TEST_F(AudioPlayersTest, OnlyAStoredVolumeOfExactlyOneShowsAToggleOn) {
    // The two nextafter values are the closest floats below and above 1, so a comparison with a
    // tolerance would fail here.
    for (const float stored :
         {1.0f, 0.0f, 0.5f, std::nextafter(1.0f, 0.0f), std::nextafter(1.0f, 2.0f)}) {
        {
            // Writes the file through a store of its own, closed with this block; Restart then
            // loads it as a new run would.
            PreferenceStore file(folder.Path());
            file.SetFloat("MusicVolume", stored);
            file.SetFloat("SoundVolume", stored);
            ASSERT_TRUE(file.Save());
        }
        Restart();
        Step();
        // The toggles are wired, so a notification sent while the window corrects them would reach
        // SwitchMusic or SwitchSound and could overwrite a stored 0.5.
        const Settings s = ShowSettings(true);
        EXPECT_EQ(s.music->IsOn(), stored == 1.0f) << stored;
        EXPECT_EQ(s.sound->IsOn(), stored == 1.0f) << stored;
        // Showing the state is not a flip: the volumes stay as stored.
        EXPECT_EQ(music->MusicVolume(), stored);
        EXPECT_EQ(sounds->SoundVolume(), stored);
        EXPECT_EQ(Stored("MusicVolume"), stored) << "start-up and the window keep what was stored";
        EXPECT_EQ(Stored("SoundVolume"), stored);
    }
}

} // namespace
