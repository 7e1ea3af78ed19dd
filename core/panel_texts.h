#pragma once
// What every screen with texts has in common: the language number of a "ChangeLan", the font
// of each language and listening for it.
#include <any>
#include <optional>
#include <string>

#include "core/tools.h"
#include "engine/ui.h"
#include "framework/basepanel.h"
#include "framework/event_center.h"

namespace dialogs {

// 0 (Chinese) or 1 (English); anything else changes no screen.
inline std::optional<int> LanguageOf(const std::any& info) {
    const int* language = std::any_cast<int>(&info);
    if (!language || (*language != 0 && *language != 1)) return std::nullopt;
    return *language;
}

// Sets `text` (when there is one) to `words` in the font of `language`, at `size` unless 0.
inline void Say(engine::Text* text, int language, std::string words, int size = 0) {
    if (!text) return;
    text->text = std::move(words);
    text->font = std::string(language == 0 ? Tools::Chinse : Tools::English);
    if (size > 0) text->fontSize = size;
}

}  // namespace dialogs
