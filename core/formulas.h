#pragma once
// Prices of the economy as functions of a table row and the player's levels. Single-precision
// float is part of the results: its truncations and its rounding to the nearest integer (halves
// to even) are what the player pays.
#include <cstdint>

#include "core/tables.h"

// A float price to a whole price: nearest integer, halves to the even neighbour, saturating at
// the ends of the 64-bit range.
int64_t RoundPrice(float price);

// The next purchase of part levels from level `level` at the buy multiplier `multiplier`.
struct PartStep {
    enum class Kind {
        None,      // the part is at its highest level
        Ordinary,  // buys `multiplier` levels
        Final,     // buys every remaining level at one price
    };
    Kind kind = Kind::None;
    int64_t price = 0;
    int new_level = 0;  // the level after the purchase
};
PartStep NextPartStep(const ButtonCons& row, int level, int multiplier);

// Energy for the next production level from production level `level` (level 0 is bought with a
// rewarded video and has no energy price; 0 is returned for it).
int64_t ProduceLevelPrice(const ButtonCons& row, int level);

// The three skills of the upgrade page.
enum class _produce_sys_buttontype { OffMultiply = 0, OffTime = 1, ClickEnerge = 2 };

// Highest level of a skill: 20 for the offline multiplier, 25 for the other two.
int SkillMaxLevel(_produce_sys_buttontype type);
// Levels 6, 11, 16 and 21 are granted by a rewarded video instead of energy.
bool IsVideoStep(int level);
// Energy to go from `row`'s level of the skill to the next one.
int64_t SkillPrice(const ButtonCons2& row, _produce_sys_buttontype type);
