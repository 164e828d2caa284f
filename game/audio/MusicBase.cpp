/*
 * Chooses and loops music tracks on two audio sources and keeps one volume for both. The first
 * component created claims Instance; OnFirstFrame then draws a start position in each list, finds
 * or adds the sources and loads the volume. PlayMusic needs those sources and the filled track
 * lists, so it has to come after that.
 */
#include "game/audio/MusicBase.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/storage/Prefs.h"

#include <stdexcept>

engine::Ref<MusicBase> MusicBase::Instance;

void MusicBase::OnCreate() {
    if (!Instance)
        Instance = this;
    else if (Instance != this)
        Owner().Destroy();
}

// The check keeps a rejected second player from clearing the live one's Instance on its way out.
void MusicBase::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void MusicBase::OnFirstFrame() {
    if (Instance != this) return; // a second player, going at the end of this frame
    MusicMapNumber(engine::Random::Range(0, static_cast<int>(MusicMap.size())));
    MusicMatch3Number(engine::Random::Range(0, static_cast<int>(MusicMatch3.size())));

    // Looked up before the background source is added, since GetComponent could otherwise return
    // that one as main.
    engine::AudioSource* main = Owner().GetComponent<engine::AudioSource>();
    if (!main) main = Owner().AddComponent<engine::AudioSource>();
    _musicAudioSourceMain = main;
    if (!_musicAudioSourceBackGround)
        _musicAudioSourceBackGround = Owner().AddComponent<engine::AudioSource>();
    _musicAudioSourceBackGround->SetPlayOnStart(false);

    // The field starts at 0, so a first run stores the default of 1 here. SetVolume then applies
    // the value to both sources and finds nothing new to save.
    MusicVolume(engine::Prefs::GetFloat(_keyMusicVolume, 1.0f));
    SetVolume(MusicVolume());
}

void MusicBase::MusicMapNumber(int value) {
    _musicMapNumber = value < static_cast<int>(MusicMap.size()) ? value : 0;
}

void MusicBase::MusicMatch3Number(int value) {
    _musicMatch3Number = value < static_cast<int>(MusicMatch3.size()) ? value : 0;
}

void MusicBase::MusicVolume(float value) {
    if (value == _musicVolume) return;
    _musicVolume = value;
    engine::Prefs::SetFloat(_keyMusicVolume, value);
    engine::Prefs::Save();
}

engine::AudioSource* MusicBase::MainChannel() const {
    return _musicAudioSourceMain.Get();
}

engine::AudioSource* MusicBase::BackgroundChannel() const {
    return _musicAudioSourceBackGround.Get();
}

void MusicBase::SetBackgroundChannel(engine::AudioSource* source) {
    _musicAudioSourceBackGround = source;
}

// Advances the list's number first, then picks the channel and starts the clip if needed. In a
// list of three, 2 gives 2 + 1 = 3, which is not below 3, so it wraps to 0. The number moves on
// even when the call ends early for want of a channel.
void MusicBase::PlayMusic(MusicType newType, int chanel) {
    const std::vector<engine::ClipPtr>* list = nullptr;
    int number = 0;
    switch (newType) {
    case MusicType::Match3:
        MusicMatch3Number(MusicMatch3Number() + 1 < static_cast<int>(MusicMatch3.size())
                              ? MusicMatch3Number() + 1
                              : 0);
        list = &MusicMatch3;
        number = MusicMatch3Number();
        break;
    case MusicType::Map:
        MusicMapNumber(
            MusicMapNumber() + 1 < static_cast<int>(MusicMap.size()) ? MusicMapNumber() + 1 : 0);
        list = &MusicMap;
        number = MusicMapNumber();
        break;
    default:
        throw std::out_of_range("MusicBase::PlayMusic: newType " +
                                std::to_string(static_cast<int>(newType)) + " is not a MusicType");
    }
    if (list->empty()) {
        engine::Log::Error("MusicBase: no tracks for music type " +
                           std::to_string(static_cast<int>(newType)));
        return;
    }
    const engine::ClipPtr& clip = (*list)[static_cast<std::size_t>(number)];

    engine::AudioSource* channel = chanel == 1 ? MainChannel() : BackgroundChannel();
    if (!channel) {
        engine::Log::Error("MusicBase: PlayMusic before the player started");
        return;
    }
    // With a single track the next one is the same clip, so it is neither stopped nor restarted
    // while playing.
    if (channel->Clip() != clip) {
        channel->Stop();
        channel->SetClip(clip);
        channel->SetLoop(true);
    }
    if (!channel->IsPlaying()) channel->Play();
}

void MusicBase::StopMusic(int chanel) {
    // A missing channel 1 or 2 selects null and falls through to stopping whatever channel exists.
    engine::AudioSource* selected = chanel == 1   ? MainChannel()
                                    : chanel == 2 ? BackgroundChannel()
                                                  : nullptr;
    if (selected) {
        selected->Stop();
        return;
    }
    if (engine::AudioSource* main = MainChannel()) main->Stop();
    if (engine::AudioSource* background = BackgroundChannel()) background->Stop();
}

void MusicBase::SetVolume(float newVolume) {
    if (engine::AudioSource* main = MainChannel()) main->SetVolume(newVolume);
    if (engine::AudioSource* background = BackgroundChannel()) background->SetVolume(newVolume);
    MusicVolume(newVolume);
}
