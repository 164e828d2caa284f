#include "engine/ui/LocalizedText.h"

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "platform/localization/Localization.h"
#include "platform/localization/LocalizationManager.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class LocalizedTextTest : public ::testing::Test {
protected:
    LocalizedTextTest() {
        terms.LoadText("Term\tEnglish\tRussian\tGerman\n"
                       "Menu/Play\tPlay\tИграть\tSpielen\n"
                       "Menu/Quit\tQuit\tВыход\tBeenden\n");
        platform::LocalizationManager::SetCurrent(&terms);
    }
    ~LocalizedTextTest() override { platform::LocalizationManager::SetCurrent(nullptr); }

    Text* Label(const char* term) {
        Object* o = engine.CreateObject("label");
        Text* text = o->AddComponent<Text>();
        o->AddComponent<LocalizedText>(term);
        return text;
    }

    platform::Localization terms;
    Engine engine;
};

TEST_F(LocalizedTextTest, LabelShowsItsTermAndFollowsTheLanguage) {
    Text* play = Label("Menu/Play");
    Text* quit = Label("Menu/Quit");
    EXPECT_EQ(play->GetText(), "Play");
    platform::LocalizationManager::SetCurrentLanguage("Russian");
    EXPECT_EQ(play->GetText(), "Играть");
    EXPECT_EQ(quit->GetText(), "Выход");

    // Hidden labels catch up when shown again.
    play->Owner().SetActive(false);
    platform::LocalizationManager::SetCurrentLanguage("German");
    EXPECT_EQ(play->GetText(), "Играть");
    EXPECT_EQ(quit->GetText(), "Beenden");
    play->Owner().SetActive(true);
    EXPECT_EQ(play->GetText(), "Spielen");
}

TEST_F(LocalizedTextTest, RebindingShowsTheNewTermAtOnce) {
    Text* label = Label("Menu/Play");
    label->GetComponent<LocalizedText>()->SetTerm("Menu/Quit");
    EXPECT_EQ(label->GetText(), "Quit");
    platform::LocalizationManager::SetCurrentLanguage("German");
    EXPECT_EQ(label->GetText(), "Beenden");
}

TEST_F(LocalizedTextTest, WithoutAnInstanceTheLabelShowsTheTermName) {
    platform::LocalizationManager::SetCurrent(nullptr);
    EXPECT_EQ(Label("Menu/Play")->GetText(), "Menu/Play");
}

} // namespace
