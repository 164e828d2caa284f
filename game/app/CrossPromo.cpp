/*
 * Offers one button after a delay and retires it through a saved preference. Enabling hides the
 * button and starts the wait, the routine reads the preference when the wait ends, and a press
 * writes it before the link is opened.
 */
#include "game/app/CrossPromo.h"

#include "engine/core/Object.h"
#include "engine/core/Services.h"
#include "engine/storage/Prefs.h"
#include "game/app/MyApp.h"
#include "game/app/MySource.h"
#include "platform/analytics/Analytics.h"

using TorvaneSave::MySource;

engine::Ref<CrossPromo> CrossPromo::Instance;

void CrossPromo::OnCreate() {
    if (!Instance) Instance = this;
}

void CrossPromo::OnEnable() {
    // Destroying a CrossPromo empties the slot, so a later enable can claim it again.
    if (!Instance) Instance = this;
    if (engine::Object* button = pelmarButton.Get()) button->SetActive(false);
    StartRoutine(ShowButton());
}

bool CrossPromo::IsPelmarPressed() const {
    return engine::Prefs::GetInt(MySource::CrossPromoPressedKey, 0) == 1;
}

void CrossPromo::IsPelmarPressed(bool pressed) {
    engine::Prefs::SetInt(MySource::CrossPromoPressedKey, pressed ? 1 : 0);
    engine::Prefs::Save();
}

engine::Routine CrossPromo::ShowButton() {
    co_await engine::WaitForSeconds{1.0f};
    // Read after the wait, so a press recorded during that second keeps the button hidden.
    if (!IsPelmarPressed())
        if (engine::Object* button = pelmarButton.Get()) button->SetActive(true);
}

void CrossPromo::AdsPelmar() {
    IsPelmarPressed(true);
    if (engine::Object* button = pelmarButton.Get()) button->SetActive(false);
    platform::Analytics::CustomEvent(MySource::CrossPromoEvent, {{"app", "pelmar"}});
    Torvane::Main::App::MyApp::OpenLink(MySource::PelmarLink());
}
