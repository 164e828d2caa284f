#pragma once
// Binds the Text on the same object to a localization term: while enabled the label shows the
// term's translation by the engine's Translator service and follows every language change.
#include "engine/core/Component.h"
#include "engine/core/Translator.h"

#include <string>
#include <vector>

namespace engine {

class LocalizedText : public Component {
public:
    LocalizedText() = default;
    explicit LocalizedText(std::string term) : _term(std::move(term)) {}

    const std::string& Term() const { return _term; }
    /// Rebinds the label; shows the new term's text at once while enabled.
    void SetTerm(std::string term);
    /// Values for the translation's {0}, {1}...: a term that is a pattern (a name that is not
    /// translated, a number) keeps its words in the order each language puts them.
    void SetArguments(std::vector<std::string> arguments);
    const std::vector<std::string>& Arguments() const { return _arguments; }
    /// Sets the Text from the current translation (nothing without a Text on the object).
    void Refresh();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string _term;
    std::vector<std::string> _arguments;
    Translator* _subscribedTo = nullptr;
    Translator::Token _token = 0;
};

/// The pattern with each {N} replaced by arguments[N]; a placeholder without an argument stays.
std::string FillPattern(std::string pattern, const std::vector<std::string>& arguments);

} // namespace engine
