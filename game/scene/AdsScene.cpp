/*
 * Builds the advertising side of the start scene out of objects and button callbacks; no ad is
 * requested here. BuildAds first makes the manager and its adapter, because both window builders
 * bind their buttons to the manager and the privacy panel also fills two of its fields. The
 * consent window gets a canvas of its own, while the privacy panel lies on the game's canvas and
 * is shown through GodScript's ShowWindow. Answers and the request to change them go to MyAds.
 * Both windows are left inactive.
 */
#include "game/scene/AdsScene.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Text.h"
#include "game/ads/AdAdapterAdmob.h"
#include "game/ads/MyAds.h"
#include "game/ads/UpdatePrivacyUI.h"
#include "game/app/MySource.h"
#include "game/audio/SoundBase.h"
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
// Shared by both answers so that one cannot become larger than the other. They are placed 170
// apart (-250 and -420), which at a height of 140 leaves a gap of 30; a height above 170 would
// make them overlap.
constexpr Vec2 kAnswerSize{820, 140};

// Long translations (Russian, French) fit on one line of these windows' titles and buttons.
void TitleSize(Object* window, float size) {
    if (Object* title = window->FindChild("Title")) title->GetComponent<Text>()->fontSize = size;
}
// Hands the same button back, so the call can wrap ui::TextButton or its result can still be
// stored.
Button* LabelSize(Button* button, float size) {
    if (Object* label = button->Owner().FindChild("Label"))
        label->GetComponent<Text>()->fontSize = size;
    return button;
}

// The partner's name, kept on one line.
std::string PartnerName() {
    std::string name(TorvaneSave::MySource::AdPartnerName);
    std::string out;
    // Works on strings because the no-break space takes two bytes in UTF-8: "A B" goes in as 3
    // bytes and comes out as 4.
    for (char c : name)
        out += c == ' ' ? std::string("\u00a0") : std::string(1, c);
    return out;
}

Object* BuildConsentWindow(Engine& e, const GameSprites& s, MyAds* ads, GodScript& god) {
    Object* canvas = e.CreateObject("ConsentCanvas");
    canvas->AddComponent<Canvas>()->sortingOrder = kConsentCanvasOrder;
    Object* w = ui::Window(e, s, canvas, "GDPRWindow", {980, 1400}, "Consent/Title");
    w->AddComponent<PressGuard>(); // it comes up by itself, over whatever was being tapped
    TitleSize(w, 60);
    ui::Label(e, w, "Question", "Consent/Text", {0, 200}, {880, 700}, 38);
    // The name is an argument of the translated text, so it is set on the label's LocalizedText
    // and not written into the Text itself.
    w->FindChild("Question")->GetComponent<LocalizedText>()->SetArguments({PartnerName()});
    // The two answers look alike in every way: the same size, colour and type.
    LabelSize(ui::TextButton(e, s, w, "Yes", "Consent/Yes", {0, -250}, kAnswerSize,
                             ui::Call(ads, [](MyAds& a) { a.SetUserAnswerOnTracking(true); })),
              46);
    LabelSize(ui::TextButton(e, s, w, "No", "Consent/No", {0, -420}, kAnswerSize,
                             ui::Call(ads, [](MyAds& a) { a.SetUserAnswerOnTracking(false); })),
              46);
    LabelSize(ui::TextButton(e, s, w, "Policy", "Consent/Policy", {0, -580}, {720, 100},
                             ui::Call(&god, [](GodScript& g) { g.PrivacyPolicy(); }),
                             {0.40f, 0.38f, 0.60f, 1}),
              36);
    w->SetActive(false);
    return w;
}

Object* BuildPrivacyAds(Engine& e, const GameSprites& s, Object* canvas, MyAds* ads) {
    Object* w = ui::Window(e, s, canvas, "MenuPrivacyADs", {960, 1200}, "PrivacyAds/Title");
    TitleSize(w, 60);
    ui::Label(e, w, "Text", "PrivacyAds/Text", {0, 250}, {840, 440}, 42);
    // The manager keeps pointers to this label and to the button below, so it must exist before
    // the panel is built.
    ads->TrackingStatusNotice =
        ui::Label(e, w, "Notice", "", {0, -80}, {860, 200}, 40, ui::kAccent);
    ads->TrackingSettingsUIButton = ui::TextButton(
        e, s, w, "Change", "PrivacyAds/Change", {0, -250}, {520, 130}, ui::Call(ads, [](MyAds& a) {
            // Only an open button clicks: a locked one runs no listener.
            SoundBase::Play(&SoundClips::click, false);
            a.ButtounShowGDPRWindow();
        }));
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
    // The button callbacks run long after this function has returned, so they hold handles and
    // test them at each press. With no privacy window, Back does nothing.
    Ref<GodScript> g(&god);
    Ref<Object> privacyRef(privacy), panelRef(panel);
    ui::TextButton(e, s, panel, "Back", "Common/Back", {0, -430}, {400, 130}, [g, privacyRef] {
        if (g && privacyRef) g->ShowWindow(privacyRef.Get());
    });
    // Without a privacy window only this entry button is left out; the panel is still built and
    // reachable through god.MenuPrivacyADs.
    if (privacy)
        ui::TextButton(e, s, privacy, "AdSettings", "Privacy/AdSettings", {0, -40}, {760, 130},
                       [g, panelRef] {
                           if (g && panelRef) g->ShowWindow(panelRef.Get());
                       });
    panel->SetActive(false);

    // The desktop's banner keeps to the free band at the bottom edge.
    if (auto* sandbox =
            dynamic_cast<platform::ads::SandboxAdNetwork*>(platform::ads::AdNetwork::Current())) {
        // With any other network, or none, the cast gives null and no room is set. The callback
        // measures anew at each call and ignores its two arguments; it holds the engine by
        // reference, so the engine must outlive it.
        Ref<Object> board(boardPanel);
        sandbox->SetBannerRoom([&e, board](int, int) {
            return BannerRoom(e, board, platform::ads::SandboxAdNetwork::kCanvasOrder);
        });
    }
}
