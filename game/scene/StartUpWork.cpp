/*
 * Four background jobs make the loading pictures, the remaining art, the sounds and the music,
 * each leaving its result in a future to be taken later. All but the loading pictures lower their
 * thread's priority first. The installer ties the work to the engine as a service and to a shared
 * holder whose destruction cancels it.
 */
#include "game/scene/StartUpWork.h"

#include "game/scene/GameSprites.h"

#include <memory>

void StartUpWork::Start() {
    if (_threads.Cancelled()) return;
    // A valid future means work not yet taken, so a repeated Start doesn't make it twice.
    if (!_loadingArt.valid())
        _loadingArt = _threads.Start([](std::stop_token stop) {
            return art::BuildArt(GameSprites::OnLoadingScreen, 2, stop);
        });
    if (!_art.valid())
        _art = _threads.Start([](std::stop_token stop) {
            engine::LowerThreadPriority();
            return art::BuildArt(
                [](std::string_view name) { return !GameSprites::OnLoadingScreen(name); }, 0, stop);
        });
    if (!_sounds.valid())
        _sounds = _threads.Start([](std::stop_token) {
            engine::LowerThreadPriority();
            return sound::SoundBank::Build();
        });
    if (!_music.valid())
        _music = _threads.Start([](std::stop_token stop) {
            engine::LowerThreadPriority();
            return sound::MusicBank::Build(stop);
        });
}

engine::Installer InstallStartUpWork(bool start) {
    return [start](engine::Engine& engine) -> std::shared_ptr<void> {
        struct Installed {
            explicit Installed(engine::Engine& e) : host(e) { host.SetService(&work); }
            ~Installed() {
                work.Cancel(); // the scene may never have taken it: stop before the wait
                // Another StartUpWork may have been set since; that one must stay registered.
                if (host.Service<StartUpWork>() == &work) host.SetService<StartUpWork>(nullptr);
            }
            engine::Engine& host;
            StartUpWork work;
        };
        auto installed = std::make_shared<Installed>(engine);
        if (start) installed->work.Start();
        return installed;
    };
}
