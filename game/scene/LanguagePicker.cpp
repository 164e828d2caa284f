/*
 * Builds the language block of a window and ties all its buttons to a single my_button_language
 * component. Pressing a button passes a language name, or "Auto", to that component, which also
 * receives the flags and the image for the current language. The positions are all measured down
 * from the heading, so the block moves as a whole with `top`.
 */
#include "game/scene/LanguagePicker.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/display/my_button_language.h"
#include "game/scene/GameSprites.h"
#include "game/scene/UiKit.h"

#include <string>

using namespace engine;

namespace {

struct Choice {
    const char* language; // the package's name, passed to my_set_language
    const char* flag;
};
constexpr Choice kChoices[] = {{"English", "flag_en"}, {"Russian", "flag_ru"},
                               {"French", "flag_fr"},  {"German", "flag_de"},
                               {"Spanish", "flag_es"}, {"Chinese", "flag_zh"}};

constexpr Vec2 kButton{250, 150};

void LanguageButton(Engine& e, const GameSprites& s, Object* window, const Choice& choice, Vec2 at,
                    my_button_language* picker) {
    Object* o = ui::Node(e, window, std::string(choice.language), at);
    auto* face = o->AddComponent<UiImage>();
    face->SetSprite(s.Get("button"));
    face->size = kButton;
    face->color = ui::kButton;
    auto* button = o->AddComponent<Button>();
    button->size = kButton;
    // The name is captured as a string of its own, so the listener needs nothing from `choice`
    // once this function has returned.
    button->AddListener(ui::Call(picker, [name = std::string(choice.language)](
                                             my_button_language& l) { l.my_set_language(name); }));
    ui::Image(e, o, "Flag", s.Get(choice.flag), {0, 28}, {96, 66});
    // The label is a term key made from the same name, such as Language/French, so editing a name
    // in kChoices changes both the key looked up and the value a press passes on.
    ui::Label(e, o, "Name", std::string("Language/") + choice.language, {0, -42}, {230, 50}, 36);
}

} // namespace

my_button_language* BuildLanguagePicker(Engine& e, const GameSprites& s, Object* window,
                                        float top) {
    auto* picker = e.CreateObject("Language")->AddComponent<my_button_language>();
    picker->En = s.Get("flag_en");
    picker->Ru = s.Get("flag_ru");
    picker->Fr = s.Get("flag_fr");
    picker->Sp = s.Get("flag_es");

    ui::Label(e, window, "LanguageLabel", "Settings/Language", {-110, top}, {500, 90}, 60);
    picker->SelectedImage =
        ui::Image(e, window, "SelectedLanguage", picker->En, {260, top}, {128, 88});
    // The bound has to follow the size of kChoices. A seventh entry would open a third row at top
    // - 485, on top of the Auto button at top - 465.
    for (int i = 0; i < 6; ++i) {
        // Columns fall at x = -270, 0 and 270 and rows at top - 145 and top - 315, with 20 between
        // buttons. Spanish, i = 4, lands at {0, top - 315}.
        const float x = static_cast<float>(i % 3 - 1) * (kButton.x + 20);
        const float y = top - 145 - static_cast<float>(i / 3) * (kButton.y + 20);
        LanguageButton(e, s, window, kChoices[i], {x, y}, picker);
    }
    ui::TextButton(e, s, window, "Auto", "Language/Auto", {0, top - 465}, {700, 110},
                   ui::Call(picker, [](my_button_language& l) { l.my_set_language("Auto"); }));
    return picker;
}
