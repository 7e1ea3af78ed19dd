#pragma once
// The rules of the game clock as functions of their inputs: time away, the new-day test, the
// Mecha offers and the idle timer. GameManager glues them to the scene.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "engine/wall_clock.h"

// A span of wall-clock time in 100 ns ticks, the unit of the stored "LastTime".
using TimeSpan = std::chrono::duration<int64_t, std::ratio<1, engine::kTicksPerSecond>>;

// Away this long or more, a returning player is shown the offline earnings.
inline constexpr TimeSpan kOfflinePanelAfter = std::chrono::minutes(2);

// `now` minus the moment stored in `lasttime` (the decimal "LastTime" text), read back in the
// zone of `clock`. Negative when the clock was set back; nullopt when the text is no stored
// moment.
std::optional<TimeSpan> OffTime(const engine::LocalTime& now, std::string_view lasttime,
                                const engine::WallClock& clock);

// The "LastTime" text a save at `now` stores, given the stored one: `now`, unless the stored
// moment is later (the clock was set back), which is then kept, so that the game goes on from it
// until the wall clock passes it and setting the clock forward again pays nothing twice.
std::string LastTimeToStore(std::string_view stored, const engine::LocalTime& now,
                            const engine::WallClock& clock);

// A new day when the local date of `now` (year, month and day) is past that of the last save; a
// clock set back to an earlier date is none. No save at all is a new day.
bool IsANewDay(const std::optional<engine::LocalTime>& last, const engine::LocalTime& now);

// Fewest digits of energy at which Mecha 2-5 is offered; 0 for any other Mecha.
int MechaOfferDigits(int mecha);

// The Mechas 2-5, in order, that the energy now earns an offer for and that were not offered
// yet. Marks nothing; the caller sets Player.RoboUnlock as it announces each.
std::vector<int> MechaOffers(const Player& player);

// The idle timer of the main screen: a hint after 15 s without a press, an interstitial after
// 45 s, and while no press comes another 45 s after each one is closed.
struct IdleTimer {
    static constexpr float kRestart = 15;
    static constexpr float kAdvertBelow = -30;

    struct Step {
        bool hint_off = false;  // a press hides the hint
        bool hint_on = false;   // shown while the timer is below zero
        // Due now; the timer has restarted. The caller skips it while the tutorial runs.
        bool interstitial = false;
    };

    float timer = kRestart;

    // One frame of `dt` game seconds; `pressed` when the pointer went down this frame. While
    // `advert_up` (an interstitial not closed yet) the wait starts again every frame.
    Step Frame(float dt, bool pressed, bool advert_up = false);
};
