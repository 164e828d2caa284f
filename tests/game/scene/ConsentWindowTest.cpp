// The consent window as a player and a regulator read it, in every language: two answers alike
// in every way, and a notice that names the partner and the way back to the choice by the names
// the screens carry.
#include "SceneFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/ads/MyAds.h"
#include "game/app/MySource.h"
#include "platform/ads/SandboxAdNetwork.h"
#include "platform/localization/LocalizationManager.h"

namespace {

using platform::LocalizationManager;

std::string TextOf(engine::Object* o) {
    return o->GetComponent<engine::Text>()->GetText();
}

TEST_F(SceneTest, TheConsentAnswersLookAlikeAndTheNoticeSaysWhoWhatAndWhere) {
    engine::Object* window = Torvane::Main::App::MyAds::Instance->GDPRWindow.Get();
    ASSERT_NE(window, nullptr);
    engine::Object* yes = window->FindChild("Yes");
    engine::Object* no = window->FindChild("No");
    ASSERT_TRUE(yes && no);
    const auto* yesFace = yes->GetComponent<engine::UiImage>();
    const auto* noFace = no->GetComponent<engine::UiImage>();
    EXPECT_EQ(yesFace->size, noFace->size);
    EXPECT_EQ(yesFace->color, noFace->color);
    const auto* yesLabel = yes->FindChild("Label")->GetComponent<engine::Text>();
    const auto* noLabel = no->FindChild("Label")->GetComponent<engine::Text>();
    EXPECT_EQ(yesLabel->fontSize, noLabel->fontSize);
    EXPECT_EQ(yesLabel->bold, noLabel->bold);
    EXPECT_EQ(yesLabel->color, noLabel->color);

    // On the desktop the partner is the sandbox network.
    EXPECT_EQ(TorvaneSave::MySource::AdPartnerName, platform::ads::SandboxAdNetwork::kName);
    window->SetActive(true);
    engine::Object* shieldLabel = Find("UI/MenuMain/PrivacyLabel");
    for (const std::string& language : LocalizationManager::Current()->Languages()) {
        SCOPED_TRACE(language);
        LocalizationManager::SetCurrentLanguage(language);
        Run(1);
        const std::string notice = TextOf(window->FindChild("Question"));
        EXPECT_NE(notice.find("Sandbox\u00a0Ad\u00a0Network"), std::string::npos) << notice;
        EXPECT_EQ(notice.find("{0}"), std::string::npos) << notice;
        // The way back: the shield's label, the window it opens and its button, the panel.
        const std::string privacy = LocalizationManager::Translate("Menu/Privacy");
        const std::string adSettings = LocalizationManager::Translate("Privacy/AdSettings");
        EXPECT_EQ(TextOf(shieldLabel), privacy);
        EXPECT_EQ(LocalizationManager::Translate("Privacy/Title"), privacy);
        EXPECT_EQ(LocalizationManager::Translate("PrivacyAds/Title"), adSettings);
        EXPECT_NE(notice.find(privacy + "\u00a0› " + adSettings), std::string::npos) << notice;
    }
}

} // namespace
