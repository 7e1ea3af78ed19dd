#pragma once
// Lengths of play written as a number and a unit: "90s", "45m", "24h", "2d".
#include <optional>
#include <string_view>

// Seconds of a duration text; nullopt unless it is a positive whole or decimal number followed
// directly by one of s, m, h, d.
std::optional<double> ParseDuration(std::string_view text);
