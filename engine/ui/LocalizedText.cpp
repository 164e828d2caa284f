/*
 * Fills the Text on the same object with a term's translation, its numbered marks replaced by the
 * arguments. Enabling refreshes the label, then subscribes to the Translator, whose notifications
 * run the same refresh until disabling ends them. The setters refresh only while enabled, since
 * enabling refreshes anyway.
 */
#include "engine/ui/LocalizedText.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace engine {

void LocalizedText::SetTerm(std::string term) {
    _term = std::move(term);
    if (IsActiveAndEnabled()) Refresh();
}

void LocalizedText::SetArguments(std::vector<std::string> arguments) {
    _arguments = std::move(arguments);
    if (IsActiveAndEnabled()) Refresh();
}

std::string FillPattern(std::string pattern, const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        // The search resumes past the inserted text, so an argument that contains its own mark,
        // such as "{0}" for {0}, cannot loop forever.
        for (std::size_t at = pattern.find(mark); at != std::string::npos;
             at = pattern.find(mark, at + arguments[i].size()))
            pattern.replace(at, mark.size(), arguments[i]);
    }
    return pattern;
}

void LocalizedText::Refresh() {
    Text* text = GetComponent<Text>();
    if (!text) {
        Log::Warning("LocalizedText on '" + Owner().Name() + "' has no Text to show '" + _term +
                     "'");
        return;
    }
    // An empty term leaves the Text's present content alone.
    if (_term.empty()) return;
    const Translator* translator = Host().Service<Translator>();
    text->SetText(FillPattern(translator ? translator->Translate(_term) : _term, _arguments));
}

void LocalizedText::OnEnable() {
    Refresh();
    // Talk to the instance itself: tokens of different instances may be equal numbers.
    _subscribedTo = Host().Service<Translator>();
    if (!_subscribedTo) return;
    _token = _subscribedTo->Subscribe([self = Ref<LocalizedText>(this)] {
        if (LocalizedText* label = self.Get(); label && label->IsActiveAndEnabled())
            label->Refresh();
    });
}

void LocalizedText::OnDisable() {
    // Only the pointers are compared first, so a Translator that is no longer the service is not
    // called.
    if (_subscribedTo && _subscribedTo == Host().Service<Translator>())
        _subscribedTo->Unsubscribe(_token);
    _subscribedTo = nullptr;
    _token = 0;
}

} // namespace engine
