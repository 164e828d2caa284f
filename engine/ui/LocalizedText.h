#pragma once
// Binds the Text on the same object to a localization term: while enabled the label shows the
// term's translation by the engine's Translator service and follows every language change.
#include "engine/core/Component.h"
#include "engine/core/Translator.h"

#include <string>

namespace engine {

class LocalizedText : public Component {
public:
    LocalizedText() = default;
    explicit LocalizedText(std::string term) : _term(std::move(term)) {}

    const std::string& Term() const { return _term; }
    /// Rebinds the label; shows the new term's text at once while enabled.
    void SetTerm(std::string term);
    /// Sets the Text from the current translation (nothing without a Text on the object).
    void Refresh();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string _term;
    Translator* _subscribedTo = nullptr;
    Translator::Token _token = 0;
};

} // namespace engine
