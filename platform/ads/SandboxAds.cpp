/*
 * Runs the life of the sandbox's ads: a load is recorded, its outcome is drawn at once, and the
 * result arrives later through the network's queue. Showing and closing a full-screen ad change
 * its state immediately but post the events with no delay, so handlers run from a later Deliver
 * and not inside the caller. Dropping _alive cancels what is still queued for an ad.
 */
#include "platform/ads/SandboxAds.h"

#include "engine/core/Log.h"
#include "platform/ads/SandboxAdNetwork.h"

namespace platform::ads {

SandboxBanner::SandboxBanner(SandboxAdNetwork& network, std::string adUnitId, AdPosition position)
    : _network(&network), _networkLife(network.Life()), _adUnitId(std::move(adUnitId)),
      _position(position) {}

SandboxBanner::~SandboxBanner() {
    Destroy();
}

void SandboxBanner::LoadAd(const AdRequest& request) {
    SandboxAdNetwork* net = Net();
    if (_destroyed || !net) return;
    _request = request;
    net->Record("banner", _adUnitId, request);
    // Drawn now, so a later SetFill does not change a load already under way.
    const bool filled = net->Fills();
    net->Post(_alive, net->LoadDelay(), [this, filled] { Finish(filled); });
}

// A miss leaves _loaded as it was, so a banner that has filled once stays loaded until Destroy. A
// retry is a full LoadAd: it is recorded as a new request, and its result comes 30 s plus the load
// delay after the miss.
void SandboxBanner::Finish(bool filled) {
    if (filled) {
        _loaded = true;
        return;
    }
    // As a real network does, a banner without fill tries again after a while.
    engine::Log::Info("[ads sandbox] banner: no fill, trying again in 30 s");
    if (SandboxAdNetwork* net = Net())
        net->Post(_alive, 30.0, [this] {
            if (!_loaded) LoadAd(_request);
        });
}

// The destructor calls this too; the flag makes a second call do nothing.
void SandboxBanner::Destroy() {
    if (_destroyed) return;
    _destroyed = true;
    _shown = false;
    _loaded = false;
    _alive.reset();
    if (SandboxAdNetwork* net = Net()) net->Forget(this);
}

SandboxFullScreenAd::SandboxFullScreenAd(SandboxAdNetwork& network, std::string format)
    : _network(&network), _networkLife(network.Life()), _format(std::move(format)) {}

SandboxFullScreenAd::~SandboxFullScreenAd() {
    Release();
}

void SandboxFullScreenAd::StartLoad(const AdRequest& request, std::string adUnitId) {
    SandboxAdNetwork* net = Net();
    if (!_alive || !net) return;
    if (_state == State::Loading || _state == State::Showing) {
        engine::Log::Warning("[ads sandbox] " + _format + ": load while " +
                             (_state == State::Loading ? "loading" : "showing") + ", ignored");
        return;
    }
    // Set only after the checks, since the view shows this id for the ad on screen.
    _adUnitId = std::move(adUnitId);
    net->Record(_format, _adUnitId, request);
    _state = State::Loading;
    const bool filled = net->Fills();
    net->Post(_alive, net->LoadDelay(), [this, filled] {
        // The state changes before the event: a handler may destroy this ad.
        if (filled) {
            _state = State::Loaded;
            RaiseLoaded();
        } else {
            _state = State::Failed;
            RaiseFailed("No fill");
        }
    });
}

void SandboxFullScreenAd::StartShow() {
    SandboxAdNetwork* net = Net();
    if (!_alive || !net) return;
    if (_state != State::Loaded) {
        engine::Log::Warning("[ads sandbox] " + _format + ": show without a loaded ad, ignored");
        return;
    }
    _state = State::Showing;
    net->Show(this);
    net->Post(_alive, 0, [this] { RaiseOpening(); });
}

void SandboxFullScreenAd::Close() {
    SandboxAdNetwork* net = Net();
    if (_state != State::Showing || !net) return;
    _state = State::Idle; // shown once: the next show needs a new load
    net->Forget(this);
    // The state is Idle by the time this is raised, so a closed handler can start the next load.
    net->Post(_alive, 0, [this] { RaiseClosed(); });
}

void SandboxFullScreenAd::Release() {
    // An empty _alive marks the ad as released for good: later loads and shows return at once.
    if (!_alive) return;
    _alive.reset();
    _state = State::Idle;
    if (SandboxAdNetwork* net = Net()) net->Forget(this);
}

SandboxInterstitial::SandboxInterstitial(SandboxAdNetwork& network, std::string adUnitId)
    : SandboxFullScreenAd(network, "interstitial"), _unit(std::move(adUnitId)) {}

SandboxRewarded::SandboxRewarded(SandboxAdNetwork& network)
    : SandboxFullScreenAd(network, "rewarded") {}

void SandboxRewarded::RaiseOpening() {
    OnAdOpening.Raise(Self(), {});
    OnAdStarted.Raise(Self(), {});
}

void SandboxRewarded::RaiseClosed() {
    // Closing alone earns the reward, however briefly the video was on show; it is raised before
    // the closed event.
    OnAdRewarded.Raise(Self(), {"coins", 1});
    OnAdClosed.Raise(Self(), {});
}

} // namespace platform::ads
