/*
 * Turns a stored, chosen or detected language name into the active one, saves it and shows its
 * picture. Start-up and later choices share my_set_language, which first resolves "Auto" through
 * my_get_language_auto and then checks that the name is available.
 */
#include "game/display/my_button_language.h"

#include "engine/core/Services.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UiImage.h"
#include "platform/localization/LocalizationManager.h"

using platform::LocalizationManager;

void my_button_language::OnCreate() {
    if (engine::Prefs::HasKey(kLanguageKey))
        my_set_language(engine::Prefs::GetString(kLanguageKey));
    else
        my_set_language("Auto");
}

void my_button_language::my_set_language(std::string temp_lang) {
    if (temp_lang == "Auto") temp_lang = my_get_language_auto();
    // Checked after "Auto" is resolved: a Chinese device whose package lacks Chinese gets English,
    // and English is then what is stored.
    const std::string chosen = LocalizationManager::HasLanguage(temp_lang) ? temp_lang : "English";
    LocalizationManager::SetCurrentLanguage(chosen);
    engine::Prefs::SetString(kLanguageKey, chosen);
    engine::Prefs::Save();

    // Read back rather than taken from chosen, so the picture follows the language the manager
    // reports as active.
    const std::string current = LocalizationManager::CurrentLanguage();
    // A language without a picture here, such as Chinese, shows En.
    const engine::Sprite& picture = current == "English"   ? En
                                    : current == "Russian" ? Ru
                                    : current == "French"  ? Fr
                                    : current == "German"  ? Sp
                                    : current == "Spanish" ? Sp
                                                           : En;
    if (engine::UiImage* image = SelectedImage.Get()) image->SetSprite(picture);
}

std::string my_button_language::my_get_language_auto() const {
    switch (engine::Device::SystemLanguage()) {
    case engine::SystemLanguage::Chinese:
        return "Chinese";
    case engine::SystemLanguage::English:
        return "English";
    case engine::SystemLanguage::French:
        return "French";
    case engine::SystemLanguage::German:
        return "German";
    case engine::SystemLanguage::Russian:
        return "Russian";
    case engine::SystemLanguage::Spanish:
        return "Spanish";
    default: // ChineseSimplified and ChineseTraditional included
        return "English";
    }
}
