#pragma once
// Splits a UI text into lines of styled runs: <color=..>...</color> and <size=N>...</size> tags
// (nested, closed in reverse order) and the \r\n, \n and \r line breaks. A tag that is malformed
// or never closed stays in the text as written, as does a stray closing tag.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw_list.h"

namespace engine {

struct TextStyle {
    Color color;
    int size = 14;
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct StyledRun {
    std::string text;  // UTF-8, no line breaks
    TextStyle style;
    friend bool operator==(const StyledRun&, const StyledRun&) = default;
};

// One hard line; an empty line has no runs.
struct RichLine {
    std::vector<StyledRun> runs;
    friend bool operator==(const RichLine&, const RichLine&) = default;
};

// A colour by name ("red", "white", ...) or as #RRGGBB / #RRGGBBAA; nullopt when unknown.
std::optional<Color> ParseColor(std::string_view value);

// With `rich` false only the line breaks are interpreted. Always returns at least one line.
std::vector<RichLine> ParseRichText(std::string_view text, TextStyle base, bool rich = true);

}  // namespace engine
