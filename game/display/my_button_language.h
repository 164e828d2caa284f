#pragma once
// Chooses the game's language: restores the one chosen before, or on the very first run picks
// one from the device's system language; language buttons call my_set_language with a
// language name or "Auto". The choice is stored as a concrete name (never "Auto"), so the
// system language is read only until a first choice is stored.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Sprite.h"

#include <string>

namespace engine {
class UiImage;
}

class my_button_language : public engine::Component {
public:
    /// Shows the picture of the current language.
    engine::Ref<engine::UiImage> SelectedImage;
    engine::Sprite En;
    engine::Sprite Ru;
    engine::Sprite Fr;
    engine::Sprite Sp; ///< for Spanish, and for German too

    /// "my_language": the name of the language applied last.
    static constexpr const char* kLanguageKey = "my_language";

    /// Applies a language by name ("English", "Russian", "French", "German", "Spanish",
    /// "Chinese"), or "Auto" for the system language; one the package lacks gives English.
    void my_set_language(std::string temp_lang);

protected:
    void OnCreate() override;

private:
    std::string my_get_language_auto() const;
};
