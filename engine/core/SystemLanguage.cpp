/*
 * Maps locale names to languages and languages to English names through two constant tables. A
 * locale is stripped of its encoding and modifier, its leading code is looked up in lower case,
 * and only Chinese goes on to read the parts after the code. Input that matches nothing ends as
 * Unknown instead of an error.
 */
#include "engine/core/SystemLanguage.h"

#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace engine {

namespace {

// Indexed by the enum's value, so the order must match the enum and Unknown must stay its last
// entry, since it sets the size. A name too many fails to compile, but one too few only leaves an
// empty last entry.
constexpr std::array<std::string_view, static_cast<int>(SystemLanguage::Unknown) + 1> kNames = {
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Hindi",
    "Unknown",
};

using L = SystemLanguage;
// ISO 639-1 codes and the 639-2 ones locales also use (bibliographic and terminology), with
// the old codes some systems still report (iw, in, ji).
constexpr std::pair<std::string_view, SystemLanguage> kCodes[] = {
    {"af", L::Afrikaans},      {"afr", L::Afrikaans},     {"ar", L::Arabic},
    {"ara", L::Arabic},        {"eu", L::Basque},         {"baq", L::Basque},
    {"eus", L::Basque},        {"be", L::Belarusian},     {"bel", L::Belarusian},
    {"bg", L::Bulgarian},      {"bul", L::Bulgarian},     {"ca", L::Catalan},
    {"cat", L::Catalan},       {"zh", L::Chinese},        {"chi", L::Chinese},
    {"zho", L::Chinese},       {"cs", L::Czech},          {"cze", L::Czech},
    {"ces", L::Czech},         {"da", L::Danish},         {"dan", L::Danish},
    {"nl", L::Dutch},          {"dut", L::Dutch},         {"nld", L::Dutch},
    {"en", L::English},        {"eng", L::English},       {"et", L::Estonian},
    {"est", L::Estonian},      {"fo", L::Faroese},        {"fao", L::Faroese},
    {"fi", L::Finnish},        {"fin", L::Finnish},       {"fr", L::French},
    {"fre", L::French},        {"fra", L::French},        {"de", L::German},
    {"ger", L::German},        {"deu", L::German},        {"el", L::Greek},
    {"gre", L::Greek},         {"ell", L::Greek},         {"he", L::Hebrew},
    {"iw", L::Hebrew},         {"heb", L::Hebrew},        {"hu", L::Hungarian},
    {"hun", L::Hungarian},     {"is", L::Icelandic},      {"ice", L::Icelandic},
    {"isl", L::Icelandic},     {"id", L::Indonesian},     {"in", L::Indonesian},
    {"ind", L::Indonesian},    {"it", L::Italian},        {"ita", L::Italian},
    {"ja", L::Japanese},       {"jpn", L::Japanese},      {"ko", L::Korean},
    {"kor", L::Korean},        {"lv", L::Latvian},        {"lav", L::Latvian},
    {"lt", L::Lithuanian},     {"lit", L::Lithuanian},    {"no", L::Norwegian},
    {"nb", L::Norwegian},      {"nn", L::Norwegian},      {"nor", L::Norwegian},
    {"nob", L::Norwegian},     {"nno", L::Norwegian},     {"pl", L::Polish},
    {"pol", L::Polish},        {"pt", L::Portuguese},     {"por", L::Portuguese},
    {"ro", L::Romanian},       {"rum", L::Romanian},      {"ron", L::Romanian},
    {"mo", L::Romanian},       {"ru", L::Russian},        {"rus", L::Russian},
    {"sh", L::SerboCroatian},  {"sr", L::SerboCroatian},  {"srp", L::SerboCroatian},
    {"hr", L::SerboCroatian},  {"hrv", L::SerboCroatian}, {"bs", L::SerboCroatian},
    {"bos", L::SerboCroatian}, {"sk", L::Slovak},         {"slo", L::Slovak},
    {"slk", L::Slovak},        {"sl", L::Slovenian},      {"slv", L::Slovenian},
    {"es", L::Spanish},        {"spa", L::Spanish},       {"sv", L::Swedish},
    {"swe", L::Swedish},       {"th", L::Thai},           {"tha", L::Thai},
    {"tr", L::Turkish},        {"tur", L::Turkish},       {"uk", L::Ukrainian},
    {"ukr", L::Ukrainian},     {"vi", L::Vietnamese},     {"vie", L::Vietnamese},
    {"hi", L::Hindi},          {"hin", L::Hindi},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char matters: tolower is undefined for negative values, which bytes
    // above 127 have where char is signed.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

std::string_view NameOf(SystemLanguage language) {
    const auto i = static_cast<std::size_t>(language);
    // A value outside the enum, even a negative one, which turns into a huge index, gives
    // "Unknown".
    return i < kNames.size() ? kNames[i] : kNames.back();
}

SystemLanguage SystemLanguageOfLocale(std::string_view locale) {
    // "de_DE.UTF-8" becomes "de_DE" and "sr@latin" becomes "sr". With neither mark, find_first_of
    // gives npos and the whole name stays.
    locale = locale.substr(0, locale.find_first_of(".@"));
    const std::size_t cut = locale.find_first_of("_-");
    // With no separator, cut is npos and the whole name is the code, so "C" is looked up as "c",
    // which isn't in the table.
    const std::string code = Lower(locale.substr(0, cut));
    SystemLanguage found = SystemLanguage::Unknown;
    // The scan runs to the end of the table, so if a code were listed twice the later entry would
    // win.
    for (const auto& [c, language] : kCodes)
        if (c == code) found = language;
    // For other languages the region has no effect: "pt-BR" and "pt_PT" both give Portuguese. A
    // bare "zh" also returns here, as Chinese.
    if (found != SystemLanguage::Chinese || cut == std::string_view::npos) return found;

    // zh_CN, zh-Hans-CN, zh_TW, zh-Hant, zh-HK ...: every part after the code.
    std::string_view rest = locale.substr(cut + 1);
    // The first part that is recognised decides, so a script placed before a region outranks it:
    // "zh-Hans-HK" gives "hans" first and is simplified, though "hk" alone would be traditional.
    // Unrecognised parts are skipped.
    while (!rest.empty()) {
        const std::size_t next = rest.find_first_of("_-");
        const std::string part = Lower(rest.substr(0, next));
        if (part == "hans" || part == "cn" || part == "sg")
            return SystemLanguage::ChineseSimplified;
        // Here "mo" is the region Macao. The same letters in kCodes mean Romanian, but that table
        // sees only the leading code, so the two don't clash.
        if (part == "hant" || part == "tw" || part == "hk" || part == "mo")
            return SystemLanguage::ChineseTraditional;
        // The last part needs its own case: npos + 1 wraps to 0, so substr would return the same
        // text and the loop would never end.
        rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next + 1);
    }
    // Reached when no part was recognised, or when nothing follows the separator, as in "zh_".
    return SystemLanguage::Chinese;
}

} // namespace engine
