// The music and sound players and their toggles, headless: sounds are asserted on the null mixer,
// volumes on the preference file itself.
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullMixer.h"
#include "engine/core/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "game/audio/MusicBase.h"
#include "game/audio/SoundBase.h"
#include "game/audio/ToggleMusic.h"
#include "game/audio/ToggleSound.h"
#include "tests/engine/storage/TempFolder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using namespace engine;

namespace {

ClipPtr Clip(const std::string& name) {
    return AudioClip::FromPcm(name, AudioClip::Samples(100), 1000); // 0.1 s
}

std::vector<ClipPtr> Clips(const std::string& prefix, int n) {
    std::vector<ClipPtr> out;
    for (int i = 0; i < n; ++i)
        out.push_back(Clip(prefix + std::to_string(i)));
    return out;
}

/// The first engine seed whose first Range(0, n) is `value`: the music lists' random start.
std::uint64_t SeedStartingAt(int value, int n) {
    for (std::uint64_t seed = 1;; ++seed)
        if (RandomSource(seed).Range(0, n) == value) return seed;
}

/// Stands in for the menu controller: default order, plays the menu music on its first frame.
class MenuProbe : public Component {
public:
    int sourcesSeen = -1;

protected:
    void OnFirstFrame() override {
        sourcesSeen = static_cast<int>(Host().FindAll<AudioSource>().size());
        if (MusicBase* music = MusicBase::Instance.Get()) music->PlayMusic(MusicType::Map, 1);
    }
};

struct Settings {
    Toggle* music;
    Toggle* sound;
};

class AudioPlayersTest : public ::testing::Test {
protected:
    ~AudioPlayersTest() override { Stop(); }

    /// One run of the app: the store as the file holds it, a new engine, both players.
    void Start(std::uint64_t seed = 1, int mapTracks = 3) {
        store = std::make_unique<PreferenceStore>(folder.Path());
        EngineConfig config;
        config.seed = seed;
        engine = std::make_unique<Engine>(config);
        engine->SetService<PreferenceStore>(store.get());
        engine->SetService<Mixer>(&mixer);
        mixer.ClearHistory();
        if (menuFirst) menu = engine->CreateObject("GodScript")->AddComponent<MenuProbe>();
        music = engine->CreateObject("MusicBase")->AddComponent<MusicBase>();
        music->MusicMap = Clips("map", mapTracks);
        music->MusicMatch3 = Clips("match", 2);
        sounds = engine->CreateObject("SoundBase")->AddComponent<SoundBase>();
        sounds->click = Clip("click");
        sounds->SelectItem = Clips("select", 3);
    }
    void Stop() {
        engine.reset();
        store.reset();
    }
    void Restart(std::uint64_t seed = 1) {
        Stop();
        Start(seed);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine->StepFrame(1.0 / 60);
    }
    /// What the file on disk holds (-1 when absent).
    float Stored(const char* key) const {
        return PreferenceStore(folder.Path()).GetFloat(key, -1.0f);
    }
    /// Opens a settings window with both toggles, shown the wrong way round before it opens.
    Settings ShowSettings(bool wired) {
        Object* window = engine->CreateObject("SettingsWindow");
        window->SetActive(false);
        Settings s{};
        Object* m = engine->CreateObject("MusicToggle", window);
        s.music = m->AddComponent<Toggle>();
        auto* tm = m->AddComponent<ToggleMusic>();
        tm->MyToggle = s.music;
        Object* e = engine->CreateObject("SoundToggle", window);
        s.sound = e->AddComponent<Toggle>();
        auto* ts = e->AddComponent<ToggleSound>();
        ts->MyToggle = s.sound;
        if (wired) {
            s.music->AddListener([r = Ref<ToggleMusic>(tm)](bool on) {
                if (r) r->SwitchMusic(on);
            });
            s.sound->AddListener([r = Ref<ToggleSound>(ts)](bool on) {
                if (r) r->SwitchSound(on);
            });
        }
        s.music->SetIsOnWithoutNotify(music->MusicVolume() != 1.0f);
        s.sound->SetIsOnWithoutNotify(sounds->SoundVolume() != 1.0f);
        window->SetActive(true);
        return s;
    }
    SourceKey MainKey() const { return music->MainChannel()->Slot().Packed(); }
    std::string MainTrack() const {
        const auto now = mixer.NowPlaying(MainKey());
        return now.size() == 1 ? now[0].ClipName() : "(" + std::to_string(now.size()) + " sounds)";
    }
    /// Asks for a limited sound; true when it played.
    bool Limited() {
        const auto before = mixer.PlayCount();
        sounds->PlayOneShot(sounds->SelectItem[0], true);
        return mixer.PlayCount() > before;
    }

    engine::testing::TempFolder folder;
    NullMixer mixer;
    std::unique_ptr<PreferenceStore> store;
    std::unique_ptr<Engine> engine;
    MusicBase* music = nullptr;
    SoundBase* sounds = nullptr;
    bool menuFirst = false;
    MenuProbe* menu = nullptr;
};

TEST_F(AudioPlayersTest, FirstRunStoresFullVolumesAndBothTogglesShowOn) {
    Start();
    EXPECT_EQ(Stored("MusicVolume"), -1.0f);
    Step();
    EXPECT_EQ(Stored("MusicVolume"), 1.0f);
    EXPECT_EQ(Stored("SoundVolume"), 1.0f);
    EXPECT_EQ(music->MainChannel()->Volume(), 1.0f);
    EXPECT_EQ(music->BackgroundChannel()->Volume(), 1.0f);
    EXPECT_FALSE(music->BackgroundChannel()->PlayOnStart());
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
    EXPECT_EQ(Stored("MusicVolume"), 0.0f);
    EXPECT_EQ(Stored("SoundVolume"), 0.0f);

    Restart();
    Step();
    EXPECT_EQ(music->MusicVolume(), 0.0f);
    EXPECT_EQ(sounds->SoundVolume(), 0.0f);
    music->PlayMusic(MusicType::Map, 1);
    sounds->PlayOneShot(sounds->click, false);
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
    for (const float stored :
         {1.0f, 0.0f, 0.5f, std::nextafter(1.0f, 0.0f), std::nextafter(1.0f, 2.0f)}) {
        {
            PreferenceStore file(folder.Path());
            file.SetFloat("MusicVolume", stored);
            file.SetFloat("SoundVolume", stored);
            ASSERT_TRUE(file.Save());
        }
        Restart();
        Step();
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

TEST_F(AudioPlayersTest, MenuTracksRotateAndEachReplacesTheLast) {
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
    EXPECT_EQ(mixer.PlayCount(), 1u);
    EXPECT_EQ(MainTrack(), "only0");
}

TEST_F(AudioPlayersTest, ThePlayersStartBeforeTheMenuControllerPlaysMusic) {
    menuFirst = true; // made before the players, as a scene may list it
    Start();
    Step();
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
    const Ref<Object> musicCopy(secondMusic), soundsCopy(secondSounds);
    menu = engine->CreateObject("GodScript")->AddComponent<MenuProbe>();
    Step();
    EXPECT_EQ(musicCopy, nullptr);
    EXPECT_EQ(soundsCopy, nullptr);
    EXPECT_EQ(MusicBase::Instance.Get(), music);
    EXPECT_EQ(SoundBase::Instance.Get(), sounds);
    EXPECT_EQ(menu->sourcesSeen, 3) << "two music channels and one effects channel, no more";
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
    for (const Case c :
         {Case{1, true, false}, Case{2, false, true}, Case{-1, true, true}, Case{0, true, true}}) {
        music->PlayMusic(MusicType::Map, 1);
        music->PlayMusic(MusicType::Match3, 2);
        ASSERT_TRUE(music->MainChannel()->IsPlaying());
        ASSERT_TRUE(music->BackgroundChannel()->IsPlaying());
        music->StopMusic(c.chanel);
        EXPECT_EQ(music->MainChannel()->IsPlaying(), !c.mainStops) << c.chanel;
        EXPECT_EQ(music->BackgroundChannel()->IsPlaying(), !c.backgroundStops) << c.chanel;
        music->StopMusic(-1);
    }
}

TEST_F(AudioPlayersTest, FourLimitedSoundsPlayAndTheCountFallsEveryTenthOfASecond) {
    Start();
    Step(); // start-up at t = 1/60; the count falls at 7/60, 13/60, ...
    int played = 0;
    for (int i = 0; i < 5; ++i)
        played += Limited();
    EXPECT_EQ(played, 4);
    Step(5);
    EXPECT_FALSE(Limited()) << "no decrement yet";
    Step();
    EXPECT_TRUE(Limited());
    EXPECT_FALSE(Limited());
    for (const auto& r : mixer.History())
        EXPECT_TRUE(r.oneShot);
}

TEST_F(AudioPlayersTest, UnlimitedSoundsAlwaysPlayAndRaiseTheCount) {
    Start();
    Step();
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Limited());
    sounds->PlayOneShot(sounds->click, false);
    sounds->PlayOneShot(sounds->click, false);
    EXPECT_EQ(mixer.PlayCount(), 6u);
    // The count is 6: three decrements bring it under the limit.
    Step(6);
    EXPECT_FALSE(Limited());
    Step(6);
    EXPECT_FALSE(Limited());
    Step(6);
    EXPECT_TRUE(Limited());
}

} // namespace
