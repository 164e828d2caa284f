/*
 * Keeps a table of terms, each with one text per language, and answers lookups in the current
 * language, then English, then with the term's own name. Load and LoadText both go through
 * Replace, which empties the table, parses the new text and carries the language choice over by
 * name. A language is known by its index in _languages; _enabled and each term's text list use the
 * same index, so they must stay in step. A change of the table or of the current language ends in
 * Notify. Nothing here locks, and even Translate writes to _warned, so threads must not share an
 * object unguarded.
 */
#include "platform/localization/Localization.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "platform/localization/LocalizationManager.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

namespace platform {
namespace {

constexpr std::string_view kLog = "Localization: ";

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view Trim(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// "English (United States)", "English-GB", "en_US" -> "english", "english", "en".
std::string BaseName(std::string_view name) {
    // With no cut character the whole name is taken. A name that starts with one, such as
    // "(beta)", gives an empty base, which IndexOf has to guard against.
    const auto cut = name.find_first_of("(-_[");
    return Lower(Trim(name.substr(0, cut)));
}

// ISO 639-1 codes of languages the game may ship, so that "en-US" finds "English".
std::string_view CodeOf(std::string_view lowerBase) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kCodes{{
        {"english", "en"},
        {"russian", "ru"},
        {"french", "fr"},
        {"german", "de"},
        {"spanish", "es"},
        {"chinese", "zh"},
        {"italian", "it"},
        {"portuguese", "pt"},
        {"japanese", "ja"},
        {"korean", "ko"},
        {"turkish", "tr"},
        {"polish", "pl"},
        {"ukrainian", "uk"},
        {"dutch", "nl"},
        {"arabic", "ar"},
        {"indonesian", "id"},
    }};
    for (const auto& [name, code] : kCodes)
        if (name == lowerBase) return code;
    return {};
}

// Gives at least one field, so callers may read the first without a check. Empty columns keep
// their place: "a", two tabs and "b" give "a", "" and "b". The views point into the line's own
// text.
std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        const auto tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) break;
        line.remove_prefix(tab + 1);
    }
    return fields;
}

// Works from left to right and takes a pair at a time, so two backslashes and an n give a
// backslash and an n, not a line feed. A lone backslash at the end is kept.
std::string Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[i + 1]) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            out += text[i];
            continue; // not an escape: keep the backslash, read on
        }
        ++i;
    }
    return out;
}

// Rejects truncated, overlong and surrogate sequences; the text is still used, the log says why
// it may show replacement marks.
bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80           ? 1
                                   : (c >> 5) == 0x6  ? 2
                                   : (c >> 4) == 0xE  ? 3
                                   : (c >> 3) == 0x1E ? 4
                                                      : 0;
        if (length == 0 || i + length > text.size()) return false;
        // Keeps the lead byte's payload bits: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and
        // 4. E2 82 AC starts as 0x2, becomes 0x82 and ends as 0x20AC.
        std::uint32_t code = length == 1 ? c : c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code point that needs each length, indexed by length. C0 80 decodes to 0,
        // which is below 0x80, so it is overlong.
        static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kMin[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

} // namespace

Localization::Localization(const std::filesystem::path& termsFile) {
    Load(termsFile);
}

Localization::~Localization() {
    if (LocalizationManager::Current() == this) LocalizationManager::SetCurrent(nullptr);
}

std::filesystem::path Localization::DefaultTermsPath() {
    return engine::AssetsPath() / "localization" / "terms.tsv";
}

bool Localization::Load(const std::filesystem::path& termsFile) {
    std::error_code ec;
    std::ifstream in;
    if (!std::filesystem::is_directory(termsFile, ec)) in.open(termsFile, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        engine::Log::Error(std::string(kLog) + "cannot read terms file " +
                           Quoted(termsFile.string()) + "; no terms loaded");
        // A failed read goes through Replace too, so the old terms are dropped and the listeners
        // told.
        return Replace(nullptr, {});
    }
    const std::string content = text.str();
    const std::string_view view(content);
    return Replace(&view, termsFile.string());
}

bool Localization::LoadText(std::string_view text, std::string_view source) {
    return Replace(&text, source);
}

// A null text leaves the table empty. The disabled languages and the current one are remembered by
// name, because the new header may give them other indexes; a disabled mark is lost when the new
// table has no matching language.
bool Localization::Replace(const std::string_view* text, std::string_view source) {
    std::vector<std::string> disabled;
    for (std::size_t i = 0; i < _languages.size(); ++i)
        if (!_enabled[i]) disabled.push_back(_languages[i]);
    const std::string previous = _current;
    Clear();
    const bool ok = text && Parse(*text, source);
    if (!ok) Clear();

    for (const auto& name : disabled) {
        const int i = IndexOf(name);
        if (i >= 0) _enabled[static_cast<std::size_t>(i)] = false;
    }
    _englishIndex = IndexOf("English");
    // LanguageIndex passes over disabled languages, so their marks must be restored before this.
    // An answer of -1 leaves the choice to SettleCurrent.
    _currentIndex = previous.empty() ? -1 : LanguageIndex(previous);
    SettleCurrent();
    // Sent even when the language is the same as before, since its texts may have changed.
    Notify();
    return ok;
}

bool Localization::Parse(std::string_view text, std::string_view source) {
    // A byte order mark would stick to the first header field and keep it from matching "term".
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<int> columnLanguage;
    bool header = false;
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        // Only one carriage return is taken off, not all white space: trailing tabs mark empty
        // columns, and spaces in a text count.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (Trim(line).empty()) continue;
        if (header) {
            ParseLine(line, lineNumber, source, columnLanguage);
            continue;
        }
        if (Lower(Trim(SplitTabs(line)[0])) != "term") {
            engine::Log::Error(std::string(kLog) + std::string(source) + ": line " +
                               std::to_string(lineNumber) +
                               " is not a header (\"Term\", then language names); no terms loaded");
            return false;
        }
        ParseHeader(line, source, columnLanguage);
        header = true;
    }
    // Only blank lines, or no text at all, is a failure; a header without terms is a success with
    // a warning.
    if (!header) {
        engine::Log::Error(std::string(kLog) + std::string(source) + " is empty; no terms loaded");
        return false;
    }
    if (_terms.empty())
        engine::Log::Warning(std::string(kLog) + std::string(source) + " holds no terms");
    return true;
}

void Localization::Clear() {
    _languages.clear();
    _enabled.clear();
    _current.clear();
    _currentIndex = -1;
    _englishIndex = -1;
    _terms.clear();
    _termOrder.clear();
    _warned.clear();
}

void Localization::ParseHeader(std::string_view line, std::string_view source,
                               std::vector<int>& columnLanguage) {
    const auto fields = SplitTabs(line);
    // Maps each column to a language index, with -1 for the term column and for ignored ones. A
    // header of Term, English, an empty name and French gives -1, 0, -1, 1.
    columnLanguage.assign(fields.size(), -1);
    for (std::size_t c = 1; c < fields.size(); ++c) {
        const std::string_view name = Trim(fields[c]);
        const std::string column = std::to_string(c + 1);
        if (name.empty()) {
            engine::Log::Warning(std::string(kLog) + std::string(source) + ": header column " +
                                 column + " has no language name; column ignored");
            continue;
        }
        const bool duplicate =
            std::any_of(_languages.begin(), _languages.end(),
                        [&](const std::string& known) { return Lower(known) == Lower(name); });
        if (duplicate) {
            engine::Log::Warning(std::string(kLog) + std::string(source) + ": language " +
                                 Quoted(name) + " repeated in header column " + column +
                                 "; column ignored");
            continue;
        }
        columnLanguage[c] = static_cast<int>(_languages.size());
        _languages.emplace_back(name);
        _enabled.push_back(true);
    }
}

void Localization::ParseLine(std::string_view line, int lineNumber, std::string_view source,
                             const std::vector<int>& columnLanguage) {
    const auto fields = SplitTabs(line);
    const std::string where =
        std::string(kLog) + std::string(source) + ": line " + std::to_string(lineNumber);
    const std::string term(Trim(fields[0]));
    if (term.empty()) {
        engine::Log::Warning(where + " has no term name; line ignored");
        return;
    }
    // A wrong count only warns. With four header columns and three fields, the last column's text
    // stays empty, which Translate treats as missing.
    if (fields.size() != columnLanguage.size()) {
        engine::Log::Warning(
            where + " (" + Quoted(term) + ") has " + std::to_string(fields.size()) +
            " columns, the header " + std::to_string(columnLanguage.size()) +
            (fields.size() < columnLanguage.size() ? "; missing texts fall back to English"
                                                   : "; extra columns ignored"));
    }
    if (!IsValidUtf8(line))
        engine::Log::Warning(where + " (" + Quoted(term) + ") is not valid UTF-8");
    std::vector<std::string> texts(_languages.size());
    for (std::size_t c = 1; c < fields.size() && c < columnLanguage.size(); ++c)
        if (columnLanguage[c] >= 0)
            texts[static_cast<std::size_t>(columnLanguage[c])] = Unescape(fields[c]);

    // try_emplace leaves texts unmoved when the term is already there, so it can still be assigned
    // below. _termOrder keeps the term's first place.
    auto [it, inserted] = _terms.try_emplace(term, std::move(texts));
    if (inserted) {
        _termOrder.push_back(term);
    } else {
        engine::Log::Warning(where + ": term " + Quoted(term) +
                             " defined again; the later line wins");
        it->second = std::move(texts);
    }
}

// Tries three ever looser matches, each over all languages before the next, so an exact name beats
// a base match that stands earlier. With "English-GB" and "English (US)" in that order, "english
// (us)" finds the second but "English" finds the first. Disabled languages are found as well;
// LanguageIndex filters them out.
int Localization::IndexOf(std::string_view name) const {
    const std::string lower = Lower(Trim(name));
    const std::string base = BaseName(name);
    if (lower.empty()) return -1;
    for (std::size_t i = 0; i < _languages.size(); ++i)
        if (Lower(_languages[i]) == lower) return static_cast<int>(i);
    if (base.empty()) return -1;
    for (std::size_t i = 0; i < _languages.size(); ++i)
        if (BaseName(_languages[i]) == base) return static_cast<int>(i);
    // ISO codes either way round: "en-US" finds "English", "English" finds "en".
    const std::string_view baseCode = CodeOf(base);
    for (std::size_t i = 0; i < _languages.size(); ++i) {
        const std::string languageBase = BaseName(_languages[i]);
        const std::string_view code = CodeOf(languageBase);
        // A code is empty for a language outside the table; without the checks, an empty code
        // could match an empty base name.
        if ((!code.empty() && code == base) || (!baseCode.empty() && baseCode == languageBase))
            return static_cast<int>(i);
    }
    return -1;
}

int Localization::LanguageIndex(std::string_view name) const {
    const int i = IndexOf(name);
    return i >= 0 && _enabled[static_cast<std::size_t>(i)] ? i : -1;
}

bool Localization::HasLanguage(std::string_view name) const {
    return LanguageIndex(name) >= 0;
}

std::string Localization::FindLanguage(std::string_view name) const {
    const int i = LanguageIndex(name);
    return i >= 0 ? _languages[static_cast<std::size_t>(i)] : std::string();
}

void Localization::SetLanguageEnabled(std::string_view name, bool enabled) {
    const int i = IndexOf(name);
    if (i < 0) {
        engine::Log::Warning(std::string(kLog) + "cannot " + (enabled ? "enable" : "disable") +
                             " unknown language " + Quoted(name));
        return;
    }
    _enabled[static_cast<std::size_t>(i)] = enabled;
    const std::string before = _current;
    // Dropping the index makes SettleCurrent pick another language. Enabling a language does not
    // displace the current one; it can become current here only when there was none.
    if (!enabled && i == _currentIndex) _currentIndex = -1;
    SettleCurrent();
    if (_current != before) Notify();
}

bool Localization::IsLanguageEnabled(std::string_view name) const {
    const int i = IndexOf(name);
    return i >= 0 && _enabled[static_cast<std::size_t>(i)];
}

// Keeps an index that is already set; otherwise takes English if enabled, else the first enabled
// language in header order. With none enabled the index stays -1 and _current is empty.
void Localization::SettleCurrent() {
    if (_currentIndex < 0) {
        if (_englishIndex >= 0 && _enabled[static_cast<std::size_t>(_englishIndex)])
            _currentIndex = _englishIndex;
        for (std::size_t i = 0; _currentIndex < 0 && i < _languages.size(); ++i)
            if (_enabled[i]) _currentIndex = static_cast<int>(i);
    }
    _current = _currentIndex >= 0 ? _languages[static_cast<std::size_t>(_currentIndex)] : "";
}

bool Localization::SetCurrentLanguage(std::string_view name) {
    const int i = LanguageIndex(name);
    if (i < 0) {
        engine::Log::Warning(std::string(kLog) + "no enabled language " + Quoted(name) +
                             "; the current language stays " + Quoted(_current));
        return false;
    }
    if (i == _currentIndex) return true;
    _currentIndex = i;
    _current = _languages[static_cast<std::size_t>(i)];
    Notify();
    return true;
}

// insert tells whether the key was new, so the answer is true once per key until Clear empties the
// set.
bool Localization::WarnOnce(std::string key) const {
    return _warned.insert(std::move(key)).second;
}

std::string Localization::Translate(std::string_view term) const {
    // No terms at all: the load already said why, so a warning per term would only be noise.
    if (_terms.empty()) return std::string(term);
    const auto it = _terms.find(term);
    if (it == _terms.end()) {
        if (WarnOnce(std::string(term) + '\x1f'))
            engine::Log::Warning(std::string(kLog) + "unknown term " + Quoted(term));
        return std::string(term);
    }
    const auto& texts = it->second;
    const auto textAt = [&](int index) -> std::string_view {
        return index >= 0 && static_cast<std::size_t>(index) < texts.size()
                   ? std::string_view(texts[static_cast<std::size_t>(index)])
                   : std::string_view();
    };
    if (const auto text = textAt(_currentIndex); !text.empty()) return std::string(text);

    // English serves as the fallback even while disabled, because _englishIndex ignores _enabled.
    // If its text is empty too, the term name is shown.
    const auto english = textAt(_englishIndex);
    // The language is part of the key, so a term is reported again after a switch to another
    // language that lacks it. The separator keeps the two names from running together.
    if (WarnOnce(std::string(term) + '\x1f' + _current)) {
        engine::Log::Warning(std::string(kLog) + "term " + Quoted(term) + " has no " +
                             (_current.empty() ? std::string("current-language") : _current) +
                             " text; " +
                             (english.empty() ? "showing the term name" : "showing English"));
    }
    return english.empty() ? std::string(term) : std::string(english);
}

// Reads one cell of the table, without fallback or warning, and answers for disabled languages
// too. An empty result may mean an unknown term, an unknown language or an empty text.
std::string Localization::Text(std::string_view term, std::string_view language) const {
    const auto it = _terms.find(term);
    const int i = IndexOf(language);
    if (it == _terms.end() || i < 0 || static_cast<std::size_t>(i) >= it->second.size()) return {};
    return it->second[static_cast<std::size_t>(i)];
}

// Tokens count up and are not handed out again after Unsubscribe, so a stale token does not remove
// a newer listener.
Localization::Token Localization::Subscribe(Listener listener) {
    const Token token = _nextToken++;
    _listeners.emplace(token, std::make_shared<Listener>(std::move(listener)));
    return token;
}

void Localization::Unsubscribe(Token token) {
    _listeners.erase(token);
}

void Localization::Notify() {
    // A listener may subscribe or unsubscribe others: call a snapshot, skipping removed ones.
    std::vector<std::pair<Token, std::shared_ptr<Listener>>> snapshot(_listeners.begin(),
                                                                      _listeners.end());
    // The snapshot's shared_ptr keeps a listener alive while it runs, even if it unsubscribes
    // itself. One added during the round is first called by the next Notify.
    for (const auto& [token, listener] : snapshot) {
        const auto it = _listeners.find(token);
        if (it == _listeners.end() || it->second != listener || !*listener) continue;
        try {
            (*listener)();
        } catch (const std::exception& e) {
            // A listener that throws a std::exception is logged and the rest still run; anything
            // else thrown leaves Notify.
            engine::Log::Exception(e);
        }
    }
}

} // namespace platform
