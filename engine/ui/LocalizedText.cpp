/*
 * Enabling shows the term and subscribes to the translator, whose callback runs Refresh again;
 * disabling ends that. _subscribedTo and _token belong together and are set and cleared as a pair.
 */
#include "engine/ui/LocalizedText.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace engine {

void LocalizedText::SetTerm(std::string term) {
    _term = std::move(term);
    // A disabled label only stores the term, since OnEnable refreshes it later.
    if (IsActiveAndEnabled()) Refresh();
}

void LocalizedText::Refresh() {
    Text* text = GetComponent<Text>();
    if (!text) {
        Log::Warning("LocalizedText on '" + Owner().Name() + "' has no Text to show '" + _term +
                     "'");
        return;
    }
    // An empty term leaves the Text's present string alone.
    if (_term.empty()) return;
    const Translator* translator = Host().Service<Translator>();
    text->SetText(translator ? translator->Translate(_term) : _term);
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
    // The old pointer is only compared until it proves to be the current service, as a replaced
    // translator may no longer exist.
    if (_subscribedTo && _subscribedTo == Host().Service<Translator>())
        _subscribedTo->Unsubscribe(_token);
    _subscribedTo = nullptr;
    _token = 0;
}

} // namespace engine
