#pragma once
// The start scene's art and sound, made on threads of their own while the window and its devices
// open. The runner owns it (InstallStartUpWork): abandoning a start-up at any point stops the
// work and joins its threads before the runner goes.
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/BackgroundWork.h"
#include "game/art/SpriteSheet.h"
#include "game/sound/MusicBank.h"
#include "game/sound/SoundBank.h"

#include <future>
#include <optional>

class StartUpWork {
public:
    /// Starts the loading screen's pictures first, then the rest of the art and both banks.
    void Start();
    /// Stops what is still being made; what is taken afterwards is made in place instead.
    void Cancel() { _threads.Cancel(); }
    /// The work made ahead, each taken once (the next call: nothing). Waits for it if need be;
    /// nothing when it was never started or was cancelled.
    std::optional<art::SpriteSheet> TakeLoadingArt() { return Take(_loadingArt); }
    std::optional<art::SpriteSheet> TakeArt() { return Take(_art); }
    std::optional<sound::SoundBank> TakeSounds() { return Take(_sounds); }
    std::optional<sound::MusicBank> TakeMusic() { return Take(_music); }
    /// Whether pictures are still to be taken (started and not yet taken).
    bool ArtPending() const { return _loadingArt.valid() || _art.valid(); }
    /// Threads started and not yet joined.
    std::size_t Threads() const { return _threads.Threads(); }

private:
    template <class T> std::optional<T> Take(std::future<T>& ahead) {
        if (!ahead.valid()) return std::nullopt;
        std::future<T> taken = std::move(ahead);
        if (_threads.Cancelled()) return std::nullopt; // possibly cut short: made again in place
        try {
            return taken.get();
        } catch (const std::future_error&) { // never ran: cancelled before it started
            return std::nullopt;
        }
    }

    std::future<art::SpriteSheet> _loadingArt;
    std::future<art::SpriteSheet> _art;
    std::future<sound::SoundBank> _sounds;
    std::future<sound::MusicBank> _music;
    engine::BackgroundWork _threads; // last: joined before the futures go
};

/// Makes a StartUpWork the engine's service, owned by the runner, and starts it when `start`.
engine::Installer InstallStartUpWork(bool start = true);
