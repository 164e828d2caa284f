#pragma once
// Translated terms and the current language, read from a tab-separated terms file.
//
// File format (UTF-8, an optional byte-order mark is skipped, LF or CRLF line ends):
//   Term<TAB>English<TAB>Russian<TAB>...      header: "Term", then one column per language
//   Menu/Play<TAB>Play<TAB>Играть<TAB>...     one line per term
// In texts "\n" is a line feed, "\t" a tab and "\\" a backslash; any other backslash stays as it
// is. Blank lines are skipped. Bad lines are logged and the rest of the file is still read.
//
// Language names match ignoring case and a region part: "English" is found by "english",
// "English (United States)", "English-GB", "English_US", and by the ISO 639-1 code of a language
// the package knows ("en", "en-US", "zh_CN"). An exact name wins over a region-stripped one.
//
// Main thread only.
#include "engine/core/Translator.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Also the engine's Translator: the game publishes it for the engine's labels.
class Localization : public engine::Translator {
public:
    using Token = engine::Translator::Token; ///< 0 is never issued
    using Listener = engine::Translator::Listener;

    /// No terms and no languages; Load or LoadText fill it.
    Localization() = default;
    /// Loads `termsFile` at once (failures are logged; the package then has no terms).
    explicit Localization(const std::filesystem::path& termsFile);
    /// Clears LocalizationManager's current instance if it is this one.
    ~Localization() override;
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    /// engine::AssetsPath() / "localization/terms.tsv".
    static std::filesystem::path DefaultTermsPath();

    /// Replaces all terms and languages with the file's. Missing or unreadable file: one error
    /// line, no terms, false. The current language is kept when the new file still has it
    /// (else English, else the first language), and listeners are notified.
    bool Load(const std::filesystem::path& termsFile);
    /// As Load, from text already in memory; `source` names it in log lines.
    bool LoadText(std::string_view text, std::string_view source = "terms");

    /// Language names in file order, disabled ones included.
    const std::vector<std::string>& Languages() const { return _languages; }
    /// An enabled language matches `name` (see the matching rules above).
    bool HasLanguage(std::string_view name) const;
    /// The file's name of the enabled language that `name` matches, or "" when none does.
    std::string FindLanguage(std::string_view name) const;

    /// Every language starts enabled. Disabling the current language moves the current one to
    /// English (or the first enabled language) and notifies listeners. Unknown names: a warning.
    void SetLanguageEnabled(std::string_view name, bool enabled);
    bool IsLanguageEnabled(std::string_view name) const;

    /// The file's name of the current language; "" only while there are no languages.
    const std::string& CurrentLanguage() const { return _current; }
    /// Makes the matching enabled language current and notifies listeners if it changed.
    /// No match: a warning, the current language stays, false.
    bool SetCurrentLanguage(std::string_view name);

    /// The term's text in the current language. A missing or empty text gives the English text
    /// and an unknown term (or one without any text) gives the term name itself; each such
    /// fallback logs one warning per term and language, not one per call.
    std::string Translate(std::string_view term) const override;
    /// The term's text in `language` exactly as stored ("" when absent); no fallback, no log.
    std::string Text(std::string_view term, std::string_view language) const;
    bool HasTerm(std::string_view term) const { return _terms.count(term) > 0; }
    /// Term names in file order.
    const std::vector<std::string>& Terms() const { return _termOrder; }

    /// `listener` runs after every change of the current language and after every load, so
    /// that labels bound to a term can refresh. Listeners may (un)subscribe from inside a call.
    Token Subscribe(Listener listener) override;
    /// Unknown or already removed tokens are ignored.
    void Unsubscribe(Token token) override;

private:
    bool Replace(const std::string_view* text, std::string_view source); ///< null: unreadable
    bool Parse(std::string_view text, std::string_view source);
    void Clear();
    void ParseHeader(std::string_view line, std::string_view source,
                     std::vector<int>& columnLanguage);
    void ParseLine(std::string_view line, int lineNumber, std::string_view source,
                   const std::vector<int>& columnLanguage);
    int LanguageIndex(std::string_view name) const; ///< -1 when no enabled language matches
    int IndexOf(std::string_view name) const;       ///< as LanguageIndex, disabled ones too
    void SettleCurrent(); ///< no current language: English, else the first enabled one
    void Notify();
    bool WarnOnce(std::string key) const;

    std::vector<std::string> _languages;
    std::vector<bool> _enabled;
    std::string _current;
    int _currentIndex = -1;
    int _englishIndex = -1;
    // texts[i] is the text in _languages[i]; shorter when the line had fewer columns.
    std::map<std::string, std::vector<std::string>, std::less<>> _terms;
    std::vector<std::string> _termOrder;
    mutable std::set<std::string, std::less<>> _warned;
    std::map<Token, std::shared_ptr<Listener>> _listeners;
    Token _nextToken = 1;
};

} // namespace platform
