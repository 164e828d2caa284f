/*
 * Declares the ad objects that the sandbox hands to the game. The banner handles its own loading,
 * while the interstitial and the rewarded video share the state machine of SandboxFullScreenAd and
 * supply the events it raises. Each ad keeps a plain pointer to the network beside a weak token of
 * the network's life, and reaches the network through Net().
 */
#pragma once
// The sandbox network's ad objects (private to the sandbox).
#include "platform/ads/AdNetwork.h"

#include <memory>
#include <string>

namespace platform::ads {

class SandboxAdNetwork;

// Loading and showing are independent flags: Show may come before the load is done, and the
// network counts the banner as visible only when both are set. Destroy is final; later loads are
// ignored.
class SandboxBanner : public BannerView {
public:
    SandboxBanner(SandboxAdNetwork& network, std::string adUnitId, AdPosition position);
    ~SandboxBanner() override;

    void LoadAd(const AdRequest& request) override;
    void Show() override { _shown = true; }
    void Hide() override { _shown = false; }
    void Destroy() override;

    bool Loaded() const { return _loaded; }
    bool Shown() const { return _shown; }
    AdPosition Position() const { return _position; }

private:
    void Finish(bool filled);
    // Null from the moment the network's destructor starts, since that resets the token first;
    // callers must test the result.
    SandboxAdNetwork* Net() const { return _networkLife.expired() ? nullptr : _network; }

    SandboxAdNetwork* _network;
    std::weak_ptr<int> _networkLife; // the network may go first, at the end of a run
    std::string _adUnitId;
    AdPosition _position;
    AdRequest _request;
    bool _loaded = false;
    bool _shown = false;
    bool _destroyed = false;
    // The queue holds weak references to this token, so the banner must stay its sole owner: a
    // stored copy would keep events coming after Destroy.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

/// What an interstitial and the rewarded video share: load, fill or fail, show, close.
class SandboxFullScreenAd {
public:
    // Idle, Loaded and Failed accept a load, which leads to Loading and then to Loaded or Failed.
    // Only Loaded can be shown, and closing returns to Idle.
    enum class State { Idle, Loading, Loaded, Failed, Showing };

    SandboxFullScreenAd(SandboxAdNetwork& network, std::string format);
    virtual ~SandboxFullScreenAd();
    SandboxFullScreenAd(const SandboxFullScreenAd&) = delete;
    SandboxFullScreenAd& operator=(const SandboxFullScreenAd&) = delete;

    State GetState() const { return _state; }
    const std::string& Format() const { return _format; }
    const std::string& AdUnitId() const { return _adUnitId; }
    /// The person pressed the close button.
    void Close();

protected:
    void StartLoad(const AdRequest& request, std::string adUnitId);
    void StartShow();
    // Raises no event and calls no virtual method, so the destructor can use it when the derived
    // part is gone.
    void Release();
    virtual void RaiseLoaded() = 0;
    virtual void RaiseFailed(const std::string& message) = 0;
    virtual void RaiseOpening() = 0;
    virtual void RaiseClosed() = 0;
    SandboxAdNetwork* Net() const { return _networkLife.expired() ? nullptr : _network; }

private:
    SandboxAdNetwork* _network;
    std::weak_ptr<int> _networkLife;

    std::string _format;
    std::string _adUnitId;
    State _state = State::Idle;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

class SandboxInterstitial : public InterstitialAd, public SandboxFullScreenAd {
public:
    SandboxInterstitial(SandboxAdNetwork& network, std::string adUnitId);
    void LoadAd(const AdRequest& request) override { StartLoad(request, _unit); }
    bool IsLoaded() const override { return GetState() == State::Loaded; }
    void Show() override { StartShow(); }
    void Destroy() override { Release(); }

protected:
    // The class has two bases; the cast picks the one that is passed on as the sender.
    void RaiseLoaded() override { OnAdLoaded.Raise(static_cast<InterstitialAd*>(this), {}); }
    void RaiseFailed(const std::string& message) override {
        OnAdFailedToLoad.Raise(static_cast<InterstitialAd*>(this), {message});
    }
    void RaiseOpening() override { OnAdOpening.Raise(static_cast<InterstitialAd*>(this), {}); }
    void RaiseClosed() override { OnAdClosed.Raise(static_cast<InterstitialAd*>(this), {}); }

private:
    // Fixed at creation and handed to each StartLoad; the base's own id stays empty until the
    // first load.
    std::string _unit;
};

class SandboxRewarded : public RewardBasedVideoAd, public SandboxFullScreenAd {
public:
    explicit SandboxRewarded(SandboxAdNetwork& network);
    void LoadAd(const AdRequest& request, const std::string& adUnitId) override {
        StartLoad(request, adUnitId);
    }
    bool IsLoaded() const override { return GetState() == State::Loaded; }
    void Show() override { StartShow(); }

protected:
    void RaiseLoaded() override { OnAdLoaded.Raise(Self(), {}); }
    void RaiseFailed(const std::string& message) override {
        OnAdFailedToLoad.Raise(Self(), {message});
    }
    void RaiseOpening() override;
    void RaiseClosed() override;

private:
    RewardBasedVideoAd* Self() { return this; }
};

} // namespace platform::ads
