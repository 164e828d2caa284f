/*
 * Draws the sandbox network's ads and passes closing them back to it. Build makes both element
 * trees once, hidden; after that, frames only show, hide, size and relabel them. OnFrame lets the
 * network deliver its events, then handles the back key, and then Layout reads the network's state
 * and places everything from the current screen size. Nothing here keeps a copy of which ad is up:
 * the network is asked each frame.
 */
#include "platform/ads/SandboxAdView.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "platform/ads/SandboxAdNetwork.h"
#include "platform/ads/SandboxAds.h"

#include <algorithm>

using namespace engine;

namespace platform::ads {

namespace {

constexpr Color kShade{0.05f, 0.06f, 0.10f, 0.97f};
constexpr Color kCard{0.93f, 0.94f, 0.97f, 1};
constexpr Color kBadge{1.0f, 0.80f, 0.10f, 1};
constexpr Color kInk{0.10f, 0.10f, 0.14f, 1};
constexpr Color kStrip{0.20f, 0.22f, 0.28f, 1};

Object* Child(Engine& e, Object* parent, const char* name) {
    return e.CreateObject(name, parent);
}

// Only the shade and the banner strip are made with blocks set; the card and badges on top of them
// are decoration and take no presses.
UiImage* Box(Engine& e, Object* parent, const char* name, Color color, bool blocks = false) {
    auto* image = Child(e, parent, name)->AddComponent<UiImage>();
    image->color = color;
    image->raycastTarget = blocks;
    return image;
}

Text* Words(Engine& e, Object* parent, const char* name, std::string text, Color color) {
    auto* t = Child(e, parent, name)->AddComponent<Text>();
    t->SetText(std::move(text));
    t->color = color;
    t->bold = true;
    return t;
}

// The offset is from the parent's origin: the screen centre for parts of the full-screen ad, the
// strip's centre for parts of the banner.
void Place(Component* c, float x, float y) {
    c->Owner().SetLocalPosition({x, y, 0});
}

} // namespace

void SandboxAdView::Build(SandboxAdNetwork& network) {
    _network = &network;
    Engine& e = Owner().Host();
    _canvas = GetComponent<Canvas>();

    Object* full = Child(e, &Owner(), "FullScreenAd");
    _full = full;
    full->AddComponent<PressGuard>(); // an ad comes up by itself: no tap lands on Close at once
    _shade = Box(e, full, "Shade", kShade, true); // the game beneath gets no presses
    _card = Box(e, full, "Card", kCard);
    _badge = Box(e, full, "Badge", kBadge);
    _badgeText = Words(e, &_badge->Owner(), "Label", "TEST", kInk);
    _headline = Words(e, full, "Headline", "Test advertisement", kInk);
    _detail = Words(e, full, "Detail", "", {0.30f, 0.32f, 0.40f, 1});
    Object* close = Child(e, full, "Close");
    // Image and button share this one object, so Box, which makes a child of its own, does not fit
    // here; raycastTarget keeps its default.
    _closeFace = close->AddComponent<UiImage>();
    _closeFace->color = kInk;
    _close = close->AddComponent<Button>();
    _close->AddListener([&network] { network.CloseAd(); });
    _closeText = Words(e, close, "Label", "Close  X", Color::White());
    full->SetActive(false);

    Object* banner = Child(e, &Owner(), "Banner");
    _banner = banner;
    _strip = Box(e, banner, "Strip", kStrip, true);
    _stripBadge = Box(e, banner, "Badge", kBadge);
    _stripBadgeText = Words(e, &_stripBadge->Owner(), "Label", "TEST", kInk);
    _stripText = Words(e, banner, "Label", "Test banner", Color::White());
    banner->SetActive(false);
}

void SandboxAdView::OnFrame() {
    // Null before Build and after Detach.
    if (!_network) return;
    // Delivery comes first, so the key check and Layout below work on the state it leaves behind.
    _network->Deliver();
    // The back key belongs to the ad screen while it is up, as on a phone: it closes the ad.
    if (_network->FullScreenAdShowing() && Host().GetInput().KeyWentDown(Key::Escape))
        _network->CloseAd();
    const float w = static_cast<float>(Host().ScreenWidth());
    const float h = static_cast<float>(Host().ScreenHeight());
    // A frame without a usable screen size keeps the layout of the one before.
    if (w > 0 && h > 0) Layout(w, h);
}

void SandboxAdView::Layout(float w, float h) {
    // The canvas is the screen, pixel for pixel: origin at the centre, y up.
    if (_canvas) _canvas->designSize = {w, h};

    const bool showing = _network && _network->FullScreenAdShowing();
    if (_full) _full->SetActive(showing);
    if (showing && _shade) {
        // Text and badge sizes follow the shorter side, so they stay in proportion when the screen
        // turns: 1080x1920 and 1920x1080 both give a headline font of 81 pixels.
        const float m = std::min(w, h);
        _shade->size = {w, h};
        _card->size = {w * 0.84f, h * 0.56f};
        _badge->size = {m * 0.42f, m * 0.15f};
        Place(_badge.Get(), 0, h * 0.17f);
        _badgeText->size = _badge->size;
        _badgeText->fontSize = m * 0.1f;
        // _showing is read only inside this branch, while the network reports an ad on screen.
        const bool rewarded = _network->_showing->Format() == "rewarded";
        _headline->SetText(rewarded ? "Test rewarded video" : "Test advertisement");
        _headline->size = {w * 0.8f, m * 0.14f};
        _headline->fontSize = m * 0.075f;
        Place(_headline.Get(), 0, 0);
        _detail->SetText(std::string(SandboxAdNetwork::kName) + "\n" +
                         _network->_showing->AdUnitId());
        _detail->size = {w * 0.8f, m * 0.16f};
        _detail->fontSize = m * 0.04f;
        Place(_detail.Get(), 0, -h * 0.13f);
        _closeFace->size = _close->size = {m * 0.34f, m * 0.11f};
        // The button is 0.34m wide and its centre lies 0.21m from the right edge, which leaves a
        // 0.04m margin; at the top it is 0.09m less half of 0.11m, so 0.035m.
        Place(_close.Get(), w * 0.5f - m * 0.21f, h * 0.5f - m * 0.09f);
        _closeText->size = _closeFace->size;
        _closeText->fontSize = m * 0.05f;
    }

    const RectF r = _network ? _network->BannerRect() : RectF{};
    // A full-screen ad hides the banner, and an empty rectangle means there is no banner to show.
    const bool banner = !showing && r.w > 0 && r.h > 0;
    if (_banner) _banner->SetActive(banner);
    if (banner && _strip) {
        // Screen rectangle (top-left origin, y down) to canvas pixels (centre origin, y up).
        const float cx = r.x + r.w * 0.5f - w * 0.5f, cy = h * 0.5f - (r.y + r.h * 0.5f);
        // For example, on a 1080x1920 screen a banner at x 0, y 1800, sized 1080x120, gets cx =
        // 540 - 540 = 0 and cy = 960 - 1860 = -900, so its lower edge meets the screen's at -960.
        _banner->SetLocalPosition({cx, cy, 0});
        _strip->size = {r.w, r.h};
        _stripBadge->size = {r.h * 1.5f, r.h * 0.6f};
        // The badge is 1.5 strip heights wide and centred one height in from the left end, which
        // leaves a gap of a quarter height: 30 pixels on a strip of 120.
        Place(_stripBadge.Get(), -r.w * 0.5f + r.h * 1.0f, 0);
        _stripBadgeText->size = _stripBadge->size;
        _stripBadgeText->fontSize = r.h * 0.4f;
        _stripText->size = {r.w * 0.6f, r.h};
        _stripText->fontSize = r.h * 0.4f;
    }
}

} // namespace platform::ads
