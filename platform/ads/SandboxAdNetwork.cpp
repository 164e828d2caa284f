#include "platform/ads/SandboxAdNetwork.h"

#include "engine/core/Engine.h"
#include "engine/core/EnvNumber.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "platform/ads/SandboxAdView.h"
#include "platform/ads/SandboxAds.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <optional>

namespace platform::ads {

SandboxConfig SandboxConfig::FromEnvironment() {
    SandboxConfig c;
    c.fill = engine::EnvReal("GLIMMET_ADS_FILL", c.fill, 0.0, 1.0);
    c.latencyMs =
        static_cast<int>(engine::EnvInteger("GLIMMET_ADS_LATENCY_MS", c.latencyMs, 0, 600'000));
    return c;
}

SandboxAdNetwork::SandboxAdNetwork(engine::Engine& engine, SandboxConfig config)
    : _engine(&engine), _config(config), _rng(config.seed) {
    // Built in the body, when _life already exists: the ad takes a weak pointer to it in its
    // constructor.
    _rewarded = std::make_unique<SandboxRewarded>(*this);
    engine::Object* root = engine.CreateObject("AdSandbox");
    root->DontDestroyOnLoad();
    root->AddComponent<engine::Canvas>()->sortingOrder = kCanvasOrder;
    auto* view = root->AddComponent<SandboxAdView>();
    view->Build(*this);
    _view = view;
}

SandboxAdNetwork::~SandboxAdNetwork() {
    _life.reset(); // the ads that outlive the network call it no more
    if (_showing) _engine->SetCover(nullptr);
    if (SandboxAdView* view = _view.Get()) {
        view->Detach();
        view->Owner().Destroy();
    }
}

void SandboxAdNetwork::Initialize(const std::string& appId) {
    _appId = appId;
    ++_initializeCount;
    engine::Log::Info("[ads sandbox] initialised for " + appId);
}

std::unique_ptr<BannerView> SandboxAdNetwork::CreateBanner(const std::string& adUnitId, AdSize,
                                                           AdPosition position) {
    auto banner = std::make_unique<SandboxBanner>(*this, adUnitId, position);
    _banners.push_back(banner.get());
    return banner;
}

std::unique_ptr<InterstitialAd> SandboxAdNetwork::CreateInterstitial(const std::string& adUnitId) {
    return std::make_unique<SandboxInterstitial>(*this, adUnitId);
}

RewardBasedVideoAd& SandboxAdNetwork::RewardBasedVideo() {
    return *_rewarded;
}

void SandboxAdNetwork::CloseAd() {
    if (_showing) _showing->Close();
}

bool SandboxAdNetwork::BannerVisible() const {
    const engine::RectF r = BannerRect();
    return r.w > 0 && r.h > 0;
}

float SandboxAdNetwork::SmartHeight(int screenHeight) {
    // A smart banner is 50 dp high on a screen 640 dp high; the desktop scales it with the window.
    return std::round(static_cast<float>(screenHeight) * 50.0f / 640.0f);
}

engine::RectF SandboxAdNetwork::BannerRect() const {
    const SandboxBanner* shown = nullptr;
    for (const SandboxBanner* b : _banners)
        if (b->Shown() && b->Loaded()) shown = b; // the newest one wins
    const int w = _engine->ScreenWidth(), h = _engine->ScreenHeight();
    if (!shown || w <= 0 || h <= 0) return {};
    // On a screen 1280 high the strip is 100 pixels; a room of 60.7 cuts it to 60, and a room
    // below 1 leaves no banner.
    float height = SmartHeight(h);
    if (_bannerRoom) height = std::min(height, std::floor(_bannerRoom(w, h)));
    if (height < 1) return {};
    const float top = shown->Position() == AdPosition::Top ? 0 : static_cast<float>(h) - height;
    return {0, top, static_cast<float>(w), height};
}

double SandboxAdNetwork::Now() const {
    return _engine->RunningTime();
}

void SandboxAdNetwork::Post(std::weak_ptr<void> alive, double delaySeconds,
                            std::function<void()> raise) {
    // The serial keeps posting order among events due at the same time: an ad opened and closed
    // within one frame still raises opening before closed.
    _pending.push_back({Now() + delaySeconds, _serial++, std::move(alive), std::move(raise)});
}

bool SandboxAdNetwork::Fills() {
    // The limits are decided without a draw, so they leave the random sequence where it was.
    if (_config.fill >= 1) return true;
    if (_config.fill <= 0) return false;
    return std::uniform_real_distribution<double>(0, 1)(_rng) < _config.fill;
}

void SandboxAdNetwork::Record(std::string format, std::string adUnitId, const AdRequest& request) {
    if (_initializeCount == 0)
        engine::Log::Warning("[ads sandbox] " + format + " requested before Initialize");
    _requests.push_back({std::move(format), std::move(adUnitId), request});
}

void SandboxAdNetwork::Show(SandboxFullScreenAd* ad) {
    if (_showing && _showing != ad) _showing->Close(); // one full-screen ad at a time
    _showing = ad;
    // As a phone's ad screen does: it takes the app's place at once, and the app hears of the
    // lost focus as the ad opens, after the call that showed it has returned.
    if (SandboxAdView* view = _view.Get()) _engine->SetCover(&view->Owner());
    Post(_life, 0, [this] { SetAppFocus(false); });
}

void SandboxAdNetwork::SetAppFocus(bool hasFocus) {
    // Taken while an ad shows, given back once none does; a show closed before its focus loss
    // was delivered leaves the focus where it is.
    const bool take = !hasFocus && !_focusTaken && _showing;
    const bool giveBack = hasFocus && _focusTaken && !_showing;
    if (!take && !giveBack) return;
    _focusTaken = take;
    _engine->SendFocus(hasFocus);
}

void SandboxAdNetwork::Forget(SandboxBanner* banner) {
    _banners.erase(std::remove(_banners.begin(), _banners.end(), banner), _banners.end());
}

void SandboxAdNetwork::Forget(SandboxFullScreenAd* ad) {
    if (_showing != ad) return;
    _showing = nullptr;
    _engine->SetCover(nullptr);
    Post(_life, 0, [this] { SetAppFocus(true); }); // before the closed event, as on a phone
}

// Moves the due events out of _pending before raising them, since a handler may Post and grow that
// vector. What a handler posts, even with zero delay, waits for the next call.
void SandboxAdNetwork::Deliver() {
    const double now = Now();
    std::vector<Pending> due;
    auto late = std::stable_partition(_pending.begin(), _pending.end(),
                                      [now](const Pending& p) { return p.due > now; });
    std::move(late, _pending.end(), std::back_inserter(due));
    _pending.erase(late, _pending.end());
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.serial < b.serial;
    });
    // A handler may destroy an ad whose event is further down the list: each is checked
    // just before it is raised.
    for (Pending& p : due)
        if (!p.alive.expired()) p.raise();
}

engine::Installer InstallSandboxAds(SandboxConfig config) {
    return [config](engine::Engine& e) -> std::shared_ptr<void> {
        // Made in place: a temporary holder's destructor would take the network off again.
        struct Holder {
            engine::Engine& host;
            std::unique_ptr<SandboxAdNetwork> network;
            ~Holder() {
                if (host.Service<AdNetwork>() == network.get()) host.SetService<AdNetwork>(nullptr);
            }
        };
        std::shared_ptr<Holder> holder(new Holder{e, nullptr});
        holder->network = std::make_unique<SandboxAdNetwork>(e, config);
        e.SetService<AdNetwork>(holder->network.get());
        return holder;
    };
}

} // namespace platform::ads
