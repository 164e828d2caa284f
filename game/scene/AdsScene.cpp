#include "game/scene/AdsScene.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/ads/AdAdapterAdmob.h"
#include "game/ads/MyAds.h"
#include "game/ads/UpdatePrivacyUI.h"
#include "game/levels/GodScript.h"
#include "game/scene/BannerRoom.h"
#include "game/scene/UiKit.h"
#include "platform/ads/SandboxAdNetwork.h"

using namespace engine;
using Torvane::Main::App::AdAdapterAdmob;
using Torvane::Main::App::MyAds;

namespace {

// Above the game's windows; the ad network's own canvas is above this.
constexpr int kConsentCanvasOrder = 100;
constexpr Color kYes{0.30f, 0.78f, 0.36f, 1};

Object* BuildConsentWindow(Engine& e, const GameSprites& s, MyAds* ads, GodScript& god) {
    Object* canvas = e.CreateObject("ConsentCanvas");
    canvas->AddComponent<Canvas>()->sortingOrder = kConsentCanvasOrder;
    Object* w = ui::Window(e, s, canvas, "GDPRWindow", {960, 1380}, "Consent/Title");
    ui::Label(e, w, "Question", "Consent/Text", {0, 220}, {840, 640}, 50);
    ui::TextButton(e, s, w, "Yes", "Consent/Yes", {0, -230}, {760, 160},
                   ui::Call(ads, [](MyAds& a) { a.SetUserAnswerOnTracking(true); }), kYes);
    ui::TextButton(e, s, w, "No", "Consent/No", {0, -420}, {760, 140},
                   ui::Call(ads, [](MyAds& a) { a.SetUserAnswerOnTracking(false); }));
    ui::TextButton(e, s, w, "Policy", "Consent/Policy", {0, -580}, {520, 100},
                   ui::Call(&god, [](GodScript& g) { g.PrivacyPolicy(); }),
                   {0.40f, 0.38f, 0.60f, 1});
    w->SetActive(false);
    return w;
}

Object* BuildPrivacyAds(Engine& e, const GameSprites& s, Object* canvas, MyAds* ads) {
    Object* w = ui::Window(e, s, canvas, "MenuPrivacyADs", {900, 1200}, "PrivacyAds/Title");
    ui::Label(e, w, "Text", "PrivacyAds/Text", {0, 260}, {780, 380}, 46);
    ads->TrackingStatusNotice =
        ui::Label(e, w, "Notice", "", {0, -10}, {780, 180}, 48, ui::kAccent);
    ads->TrackingSettingsUIButton =
        ui::TextButton(e, s, w, "Change", "PrivacyAds/Change", {0, -220}, {520, 130},
                       ui::Call(ads, [](MyAds& a) { a.ButtounShowGDPRWindow(); }));
    w->AddComponent<UpdatePrivacyUI>();
    return w;
}

} // namespace

void BuildAds(Engine& e, const GameSprites& s, Object* canvas, GodScript& god, Object* privacy,
              Object* boardPanel) {
    Object* adsObject = e.CreateObject("Ads");
    auto* adapter = adsObject->AddComponent<AdAdapterAdmob>();
    auto* ads = adsObject->AddComponent<MyAds>();
    ads->adAdapter = adapter;
    ads->GDPRWindow = BuildConsentWindow(e, s, ads, god);

    Object* panel = BuildPrivacyAds(e, s, canvas, ads);
    god.MenuPrivacyADs = panel;
    Ref<GodScript> g(&god);
    Ref<Object> privacyRef(privacy), panelRef(panel);
    ui::TextButton(e, s, panel, "Back", "Common/Close", {0, -420}, {400, 130}, [g, privacyRef] {
        if (g && privacyRef) g->ShowWindow(privacyRef.Get());
    });
    if (privacy)
        ui::TextButton(e, s, privacy, "AdSettings", "Privacy/AdSettings", {0, -60}, {640, 120},
                       [g, panelRef] {
                           if (g && panelRef) g->ShowWindow(panelRef.Get());
                       });
    panel->SetActive(false);

    // The desktop's banner keeps to the free band at the bottom edge.
    if (auto* sandbox =
            dynamic_cast<platform::ads::SandboxAdNetwork*>(platform::ads::AdNetwork::Current())) {
        Ref<Object> board(boardPanel);
        sandbox->SetBannerRoom([&e, board](int, int) {
            return BannerRoom(e, board, platform::ads::SandboxAdNetwork::kCanvasOrder);
        });
    }
}
