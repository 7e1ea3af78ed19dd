#pragma once
// Breaks a simulated player takes from the game: away for a while every day from a time of
// day, written "8h@22:00" (eight hours from ten in the evening) or "45m@12:30".
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

struct AwayBreak {
    double seconds = 0;     // how long the player stays away
    int minute_of_day = 0;  // when, in local wall-clock minutes after midnight
};

// nullopt unless the text is a duration ("90s", "45m", "8h", "1d") below a day, "@" and a time
// "H:MM" or "HH:MM".
std::optional<AwayBreak> ParseAwayBreak(std::string_view text);

// The first break whose daily start lies in (`before`, `after`], both in local seconds since
// any fixed midnight; null when none does.
const AwayBreak* AwayBreakDue(const std::vector<AwayBreak>& breaks, int64_t before, int64_t after);
