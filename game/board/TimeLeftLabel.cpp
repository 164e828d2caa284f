/*
 * Rewrites the label's text only when the whole second or the language differs from what was last
 * written.
 */
#include "game/board/TimeLeftLabel.h"

#include "engine/ui/Text.h"
#include "game/board/GlimmetScript.h"
#include "platform/localization/LocalizationManager.h"

#include <algorithm>
#include <cmath>

void TimeLeftLabel::OnFrame() {
    const GlimmetScript* board = GlimmetScript::Instance.Get();
    auto* text = GetComponent<engine::Text>();
    if (!board || !text) return;
    // With 60.2 seconds left this gives 61, and 0 appears only once the countdown has reached
    // zero.
    const int seconds = static_cast<int>(std::ceil(std::max(0.0f, board->Countdown())));
    const auto* manager = platform::LocalizationManager::Current();
    const std::string language = manager ? manager->CurrentLanguage() : std::string();
    if (seconds == _shown && language == _language) return;
    _shown = seconds;
    _language = language;
    std::string pattern = platform::LocalizationManager::Translate(kTerm);
    const std::size_t at = pattern.find("{0}");
    // A translation without the placeholder leaves nothing to replace, so the number is shown
    // alone.
    if (at == std::string::npos) pattern = "{0}";
    const std::size_t where = pattern.find("{0}");
    text->SetText(pattern.replace(where, 3, std::to_string(seconds)));
}
