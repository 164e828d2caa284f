#include "game/display/my_button_language.h"

#include "engine/core/Engine.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UiImage.h"
#include "platform/localization/Localization.h"
#include "platform/localization/LocalizationManager.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

using namespace engine;
using L = engine::SystemLanguage;

namespace {

constexpr const char* kTerms = "Term\tEnglish\tRussian\tFrench\tGerman\tSpanish\tChinese\n"
                               "Menu/Play\tPlay\tИграть\tJouer\tSpielen\tJugar\t开始游戏\n";

Sprite Picture(const char* name) {
    Sprite s;
    s.name = name;
    return s;
}

class LanguageTest : public ::testing::Test {
protected:
    LanguageTest()
        : dir(std::filesystem::temp_directory_path() /
              ("glimmet-language-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir);
        terms.LoadText(kTerms);
        OpenStore();
    }
    ~LanguageTest() override {
        engine.reset();
        std::filesystem::remove_all(dir);
    }
    // The store as the file holds it now, on the engine if there is one.
    void OpenStore() {
        if (engine) engine->SetService<PreferenceStore>(nullptr);
        store.emplace(dir);
        if (engine) engine->SetService<PreferenceStore>(&*store);
    }
    /// A launch: the component is made and created on an engine with this system language,
    /// the store and the terms its services.
    my_button_language* Launch(L system) {
        engine.reset();
        engine.emplace();
        engine->SetService<PreferenceStore>(&*store);
        engine->SetService<engine::Translator>(&terms);
        engine->SetSystemLanguage(system);
        Engine::Construction scope(*engine);
        image = engine->CreateObject("Selected")->AddComponent<UiImage>();
        auto* picker = engine->CreateObject("Language")->AddComponent<my_button_language>();
        picker->SelectedImage = image;
        picker->En = Picture("en");
        picker->Ru = Picture("ru");
        picker->Fr = Picture("fr");
        picker->Sp = Picture("sp");
        return picker;
    }
    /// Reads the stored language back as the next run would.
    std::string Stored() {
        OpenStore();
        return Prefs::GetString(my_button_language::kLanguageKey, "(absent)");
    }

    std::filesystem::path dir;
    platform::Localization terms;
    std::optional<PreferenceStore> store;
    std::optional<Engine> engine;
    UiImage* image = nullptr;
};

TEST_F(LanguageTest, FirstRunPicksFromTheSystemLanguageAndStoresIt) {
    struct Case {
        L system;
        const char* language;
        const char* picture;
    };
    const Case cases[] = {
        {L::German, "German", "sp"}, // the Spanish picture stands for German
        {L::Japanese, "English", "en"},
        {L::Chinese, "Chinese", "en"}, // no Chinese picture
        {L::ChineseSimplified, "English", "en"},
        {L::ChineseTraditional, "English", "en"},
        {L::Russian, "Russian", "ru"},
        {L::French, "French", "fr"},
        {L::Spanish, "Spanish", "sp"},
        {L::English, "English", "en"},
        {L::Unknown, "English", "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.system)));
        Prefs::DeleteAll();
        Prefs::Save();
        terms.SetCurrentLanguage("Spanish"); // whatever the package had before
        Launch(c.system);
        EXPECT_EQ(terms.CurrentLanguage(), c.language);
        EXPECT_EQ(image->sprite.name, c.picture);
        EXPECT_EQ(Stored(), c.language);
    }
}

TEST_F(LanguageTest, LaterRunsKeepTheStoredLanguageAndButtonsChangeIt) {
    Launch(L::German);
    EXPECT_EQ(Stored(), "German");
    // The device changed its language since: the stored choice wins.
    my_button_language* picker = Launch(L::French);
    EXPECT_EQ(terms.CurrentLanguage(), "German");

    picker->my_set_language("Russian");
    EXPECT_EQ(terms.CurrentLanguage(), "Russian");
    EXPECT_EQ(image->sprite.name, "ru");
    EXPECT_EQ(Stored(), "Russian");

    // "Auto" from its button detects the system language again and stores the result.
    picker->my_set_language("Auto");
    EXPECT_EQ(terms.CurrentLanguage(), "French");
    EXPECT_EQ(Stored(), "French");
}

TEST_F(LanguageTest, ALanguageThePackageLacksGivesEnglish) {
    store->SetString(my_button_language::kLanguageKey, "Klingon"); // as a last run left it
    store->Save();
    Launch(L::German);
    EXPECT_EQ(terms.CurrentLanguage(), "English");
    EXPECT_EQ(Stored(), "English");

    // A disabled language counts as missing, from the system language too.
    terms.SetLanguageEnabled("German", false);
    Prefs::DeleteAll();
    Prefs::Save();
    Launch(L::German);
    EXPECT_EQ(terms.CurrentLanguage(), "English");
    EXPECT_EQ(image->sprite.name, "en");
    EXPECT_EQ(Stored(), "English");
}

} // namespace
