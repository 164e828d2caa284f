#pragma once
// The desktop's ad network: a sandbox that behaves like a real one. Loads take time and can
// fail, events arrive on the main thread from the engine's frame, a shown interstitial covers
// the screen with a marked TEST advertisement and a close button, and the banner is a strip at
// the bottom edge. Its fill rate and latency come from GLIMMET_ADS_FILL and
// GLIMMET_ADS_LATENCY_MS.
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Handle.h"
#include "engine/render/Sprite.h"
#include "platform/ads/AdNetwork.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace platform::ads {

class SandboxAdView;
class SandboxBanner;
class SandboxFullScreenAd;
class SandboxRewarded;

struct SandboxConfig {
    /// The share of loads that succeed, 0 to 1.
    double fill = 1.0;
    /// Time from a load to its loaded or failed event, in milliseconds of game time.
    int latencyMs = 300;
    /// Seeds the draws that decide which loads fill.
    std::uint64_t seed = 1;
    /// The defaults, overridden by GLIMMET_ADS_FILL and GLIMMET_ADS_LATENCY_MS; a value that
    /// does not parse or is out of range is logged and ignored.
    static SandboxConfig FromEnvironment();
};

/// An ad request as the network received it.
struct SandboxRequestRecord {
    std::string format; // "banner", "interstitial" or "rewarded"
    std::string adUnitId;
    AdRequest request;
};

class SandboxAdNetwork : public AdNetwork {
public:
    /// The sortingOrder of the sandbox's canvas: above every canvas of the game.
    static constexpr int kCanvasOrder = 1'000'000;
    /// The name its ads carry (and a consent notice names as the partner).
    static constexpr const char* kName = "Sandbox Ad Network";

    /// Puts its view (a canvas above every other, kept across scene loads) on the engine.
    explicit SandboxAdNetwork(engine::Engine& engine, SandboxConfig config = {});
    ~SandboxAdNetwork() override;
    SandboxAdNetwork(const SandboxAdNetwork&) = delete;
    SandboxAdNetwork& operator=(const SandboxAdNetwork&) = delete;

    void Initialize(const std::string& appId) override;
    std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                             AdPosition position) override;
    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    RewardBasedVideoAd& RewardBasedVideo() override;

    // What a person sees and what tests look at.
    int InitializeCount() const { return _initializeCount; }
    const std::string& AppId() const { return _appId; }
    const std::vector<SandboxRequestRecord>& Requests() const { return _requests; }
    /// An interstitial or rewarded video covers the screen. While it does, the game stands
    /// still beneath it (Engine::SetCover) and has lost the focus, as under a phone's ad
    /// screen; the back key closes the ad and reaches nothing else.
    bool FullScreenAdShowing() const { return _showing != nullptr; }
    /// The close button of the ad on show, as a person presses it.
    void CloseAd();
    /// A loaded banner is shown.
    bool BannerVisible() const;
    /// Where the visible banner is, in screen pixels (top-left origin); empty when none.
    engine::RectF BannerRect() const;
    /// How many pixels at the bottom of a screen of this size the banner may take; the game
    /// says it, so that the strip never covers the board or a button. Without it, no limit.
    using BannerRoom = std::function<float(int screenWidth, int screenHeight)>;
    void SetBannerRoom(BannerRoom room) { _bannerRoom = std::move(room); }
    void SetFill(double fill) { _config.fill = fill; }
    void SetLatencyMs(int ms) { _config.latencyMs = ms; }

    /// Raises the events whose time has come; the view calls it once a frame.
    void Deliver();
    /// Lives as long as the network: its ads check it before they call back.
    std::weak_ptr<int> Life() const { return _life; }

private:
    friend class SandboxBanner;
    friend class SandboxFullScreenAd;
    friend class SandboxAdView;
    struct Pending {
        double due;
        std::uint64_t serial;
        std::weak_ptr<void> alive; // the ad's token: a destroyed ad gets no events
        std::function<void()> raise;
    };

    double Now() const;
    /// Queues `raise` for `delaySeconds` from now, while `alive` lives.
    void Post(std::weak_ptr<void> alive, double delaySeconds, std::function<void()> raise);
    double LoadDelay() const { return _config.latencyMs / 1000.0; }
    bool Fills();
    void Record(std::string format, std::string adUnitId, const AdRequest& request);
    void Show(SandboxFullScreenAd* ad);
    void Forget(SandboxBanner* banner);
    void Forget(SandboxFullScreenAd* ad);
    /// Tells the game it lost or regained the focus, once per show.
    void SetAppFocus(bool hasFocus);
    /// The banner's height on a screen of this height, before the room limit.
    static float SmartHeight(int screenHeight);

    engine::Engine* _engine;
    SandboxConfig _config;
    std::mt19937_64 _rng;
    std::uint64_t _serial = 0;
    std::vector<Pending> _pending;
    std::vector<SandboxRequestRecord> _requests;
    std::vector<SandboxBanner*> _banners;
    SandboxFullScreenAd* _showing = nullptr;
    bool _focusTaken = false;
    std::unique_ptr<SandboxRewarded> _rewarded;
    std::string _appId;
    int _initializeCount = 0;
    BannerRoom _bannerRoom;
    engine::Ref<SandboxAdView> _view;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

/// Makes the sandbox the current ad network for a run (tests and the game's runners).
engine::Installer InstallSandboxAds(SandboxConfig config = SandboxConfig::FromEnvironment());

} // namespace platform::ads
