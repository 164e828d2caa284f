#pragma once
// The device's system language, as one value of the platform's list of languages, and how a
// desktop locale name ("de_DE.UTF-8", "pt-BR", "zh_TW", "sr@latin") maps onto that list.
#include <string_view>

namespace engine {

enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Hindi,
    Unknown,
};

/// "German", "ChineseSimplified", "Unknown", ...
std::string_view NameOf(SystemLanguage language);

/// The language of a locale name: an ISO 639 code ("de", "ger", "deu"), then optionally a
/// region or script after '_' or '-' ("DE", "Hant"), an encoding after '.' and a modifier after
/// '@'. Chinese is ChineseSimplified for China, Singapore or the Han simplified script,
/// ChineseTraditional for Taiwan, Hong Kong, Macao or the traditional script, and Chinese with
/// no region. "C", "POSIX", "" and codes not on the list give Unknown.
SystemLanguage SystemLanguageOfLocale(std::string_view locale);

} // namespace engine
