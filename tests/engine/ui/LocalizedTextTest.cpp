/*
 * Checks that a label shows the translation of its term and changes with the language. The fixture
 * registers a small translator as an engine service; LocalizedText asks it for the text, writes
 * that into the Text on the same object, and subscribes to hear of language changes. No frame is
 * stepped, so each update has to happen within the call that causes it.
 */
#include "engine/ui/LocalizedText.h"

#include "engine/core/Engine.h"
#include "engine/core/Translator.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>
#include <map>

using namespace engine;

namespace {

/// Terms in a few languages; tells its listeners when the language changes, as a package does.
class Phrasebook : public Translator {
public:
    std::string Translate(std::string_view term) const override {
        auto it = texts.find({language, std::string(term)});
        // An unknown term, or one missing in the current language, comes back unchanged.
        return it == texts.end() ? std::string(term) : it->second;
    }
    Token Subscribe(Listener listener) override {
        // Tokens count up from 1 and are not used again, so an old token cannot remove a newer
        // listener.
        listeners[next] = std::move(listener);
        return next++;
    }
    void Unsubscribe(Token token) override { listeners.erase(token); }
    void SetLanguage(std::string name) {
        language = std::move(name);
        // Walks a copy of the map, so that a listener may subscribe or unsubscribe during the call
        // without breaking the loop.
        for (const auto& [token, listener] : std::map<Token, Listener>(listeners))
            listener();
    }

    std::string language = "English";
    std::map<std::pair<std::string, std::string>, std::string> texts{
        {{"English", "Menu/Play"}, "Play"},   {{"Russian", "Menu/Play"}, "Играть"},
        {{"German", "Menu/Play"}, "Spielen"}, {{"English", "Menu/Quit"}, "Quit"},
        {{"Russian", "Menu/Quit"}, "Выход"},  {{"German", "Menu/Quit"}, "Beenden"},
    };
    std::map<Token, Listener> listeners;
    Token next = 1;
};

class LocalizedTextTest : public ::testing::Test {
protected:
    LocalizedTextTest() { engine.SetService<Translator>(&terms); }
    ~LocalizedTextTest() override { engine.SetService<Translator>(nullptr); }

    Text* Label(const char* term) {
        Object* o = engine.CreateObject("label");
        // The Text is added first, so that LocalizedText finds it when it starts up.
        Text* text = o->AddComponent<Text>();
        o->AddComponent<LocalizedText>(term);
        return text;
    }

    // Declared before engine and therefore destroyed after it, so the translator outlives the
    // labels.
    Phrasebook terms;
    Engine engine;
};

TEST_F(LocalizedTextTest, LabelShowsItsTermAndFollowsTheLanguage) {
    Text* play = Label("Menu/Play");
    Text* quit = Label("Menu/Quit");
    EXPECT_EQ(play->GetText(), "Play");
    terms.SetLanguage("Russian");
    EXPECT_EQ(play->GetText(), "Играть");
    EXPECT_EQ(quit->GetText(), "Выход");

    // Hidden labels stop listening and catch up when shown again.
    play->Owner().SetActive(false);
    // The one listener left is quit's, which is why play keeps its Russian text below.
    EXPECT_EQ(terms.listeners.size(), 1u);
    terms.SetLanguage("German");
    EXPECT_EQ(play->GetText(), "Играть");
    EXPECT_EQ(quit->GetText(), "Beenden");
    play->Owner().SetActive(true);
    EXPECT_EQ(play->GetText(), "Spielen");
}

TEST_F(LocalizedTextTest, RebindingShowsTheNewTermAtOnce) {
    Text* label = Label("Menu/Play");
    label->GetComponent<LocalizedText>()->SetTerm("Menu/Quit");
    EXPECT_EQ(label->GetText(), "Quit");
    // The new language must give the rebound term, not the one the label was made with.
    terms.SetLanguage("German");
    EXPECT_EQ(label->GetText(), "Beenden");
}

TEST_F(LocalizedTextTest, WithoutATranslatorTheLabelShowsTheTermName) {
    // Cleared before the label exists, so it starts up without a translator.
    engine.SetService<Translator>(nullptr);
    EXPECT_EQ(Label("Menu/Play")->GetText(), "Menu/Play");
}

} // namespace
