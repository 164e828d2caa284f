#pragma once
// The ad network's SDK as the game sees it: initialise, build requests, and one object per ad
// format with its events. Events are raised on the main thread, from the engine's frame; a
// handler may destroy the ad that raised it.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::ads {

/// One ad request: key-value extras the network reads ("npa" = "1": non-personalised ads).
struct AdRequest {
    std::map<std::string, std::string> extras;
};

class AdRequestBuilder {
public:
    AdRequestBuilder& AddExtra(std::string key, std::string value) {
        _request.extras[std::move(key)] = std::move(value);
        return *this;
    }
    AdRequest Build() const { return _request; }

private:
    AdRequest _request;
};

enum class AdPosition { Top, Bottom };

/// A banner size in density-independent pixels; the smart size is the full screen width with
/// a height the network chooses for the device.
struct AdSize {
    int width = 0;
    int height = 0;
    bool smart = false;
    static AdSize SmartBanner() { return {0, 0, true}; }
};

struct AdEventArgs {};
struct AdFailedToLoadEventArgs {
    std::string Message;
};
struct Reward {
    std::string Type;
    double Amount = 0;
};

/// A list of handlers taking (sender, event data). Raising runs a copy of the list, so that a
/// handler may subscribe more or destroy the sender.
template <class Args> class AdEvent {
public:
    using Handler = std::function<void(void* sender, const Args& args)>;
    void Subscribe(Handler handler) { _handlers.push_back(std::move(handler)); }
    void Raise(void* sender, const Args& args) const {
        const std::vector<Handler> copy = _handlers;
        for (const Handler& h : copy)
            h(sender, args);
    }
    std::size_t HandlerCount() const { return _handlers.size(); }

private:
    std::vector<Handler> _handlers;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    /// Takes the banner off the screen for good; later calls do nothing.
    virtual void Destroy() = 0;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    AdEvent<AdEventArgs> OnAdLoaded;
    AdEvent<AdFailedToLoadEventArgs> OnAdFailedToLoad;
    AdEvent<AdEventArgs> OnAdOpening;
    AdEvent<AdEventArgs> OnAdClosed;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    /// Covers the screen with the loaded ad; does nothing when none is loaded.
    virtual void Show() = 0;
    /// Releases the ad; no event is raised for it afterwards.
    virtual void Destroy() = 0;
};

/// The network's one shared rewarded-video object.
class RewardBasedVideoAd {
public:
    virtual ~RewardBasedVideoAd() = default;
    AdEvent<AdEventArgs> OnAdLoaded;
    AdEvent<AdFailedToLoadEventArgs> OnAdFailedToLoad;
    AdEvent<AdEventArgs> OnAdOpening;
    AdEvent<AdEventArgs> OnAdStarted;
    AdEvent<Reward> OnAdRewarded;
    AdEvent<AdEventArgs> OnAdClosed;
    AdEvent<AdEventArgs> OnAdLeavingApplication;

    virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void Initialize(const std::string& appId) = 0;
    virtual std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
    virtual RewardBasedVideoAd& RewardBasedVideo() = 0;

    /// The network the game uses: the current engine's (not owned; nullptr for none).
    static AdNetwork* Current();
    static void SetCurrent(AdNetwork* network);
};

} // namespace platform::ads
