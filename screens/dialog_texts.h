#pragma once
// What the shared dialogs have in common: the language number of a "ChangeLan", the font of
// each language, listening for it, and rewards worth seconds of production.
#include <any>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "core/game_manager.h"
#include "core/tools.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "framework/basepanel.h"
#include "framework/event_center.h"

namespace dialogs {

// 0 (Chinese) or 1 (English); anything else changes no dialog.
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

// `seconds` of the running game's production per second. Production grows without bound, so
// a product past the 64-bit range logs and saturates, as the price products do.
inline int64_t SecondsOfProduction(int64_t seconds) {
    const int64_t per_second =
        GameManager::intance ? GameManager::intance->production.ProduceValue() : 0;
    int64_t out = 0;
    if (__builtin_mul_overflow(seconds, per_second, &out)) {
        engine::Debug::LogWarning("收益超出范围: " + std::to_string(seconds) + " 秒");
        return std::numeric_limits<int64_t>::max();
    }
    return out;
}

// The dialogs are hidden most of the time, so each listens for the language itself rather
// than waiting to be shown. The subscription lives in the panel, so it ends with it.
inline EventSubscription ListenForLanguage(Basepanel* panel) {
    return EventCenter::GetInstance().Subscribe(
        "ChangeLan", [panel](const std::any& info) { panel->ChangeLan(info); });
}

}  // namespace dialogs
