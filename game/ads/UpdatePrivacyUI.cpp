/*
 * Both handlers make the same call on the ads manager, and do nothing when there is none.
 */
#include "game/ads/UpdatePrivacyUI.h"

#include "game/ads/MyAds.h"

using Torvane::Main::App::MyAds;

void UpdatePrivacyUI::OnEnable() {
    if (MyAds* ads = MyAds::Instance.Get()) ads->UpdateUI();
}

void UpdatePrivacyUI::OnDisable() {
    if (MyAds* ads = MyAds::Instance.Get()) ads->UpdateUI();
}
