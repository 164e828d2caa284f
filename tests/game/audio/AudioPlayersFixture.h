#pragma once
// The music and sound players and their toggles, headless: sounds are asserted on the null mixer,
// volumes on the preference file itself. Start() is one run of the app on a folder that outlives
// it.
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

namespace game_audio_test {

using namespace engine;

inline ClipPtr Clip(const std::string& name) {
    return AudioClip::FromPcm(name, AudioClip::Samples(100), 1000); // 0.1 s
}

inline std::vector<ClipPtr> Clips(const std::string& prefix, int n) {
    std::vector<ClipPtr> out;
    for (int i = 0; i < n; ++i)
        out.push_back(Clip(prefix + std::to_string(i)));
    return out;
}

/// The first engine seed whose first Range(0, n) is `value`: the music lists' random start.
inline std::uint64_t SeedStartingAt(int value, int n) {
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

} // namespace game_audio_test
