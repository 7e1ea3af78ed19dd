#pragma once
// Text forms of numbers as the game's runtime writes them, and its roundings to integers.
// Every number shown on screen goes through here, so the texts match to the character.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// A float with at most 7 significant digits and no trailing zeros ("1.45", "10", "0.1").
// Exponent form ("1E+07", "1.5E-06") from 10^7 up and below 10^-4; "NaN", "Infinity".
std::string FloatText(float value);

// A double with at most 15 significant digits, laid out like FloatText (exponent from 10^15).
std::string DoubleText(double value);

// The fewest significant digits that read back as the same value, laid out like FloatText
// (float) or DoubleText (double).
std::string ShortestText(float value);
std::string ShortestText(double value);

// The plain decimal text of an integer: a "-" for negatives, no separators.
std::string IntegerText(int64_t value);

// Writes IntegerText(value) to `out`, which holds at least kMaxIntegerChars; returns the length.
inline constexpr size_t kMaxIntegerChars = 20;
size_t IntegerToChars(int64_t value, char* out);

// Nearest integer with halves to the even neighbour (2.5 -> 2, 3.5 -> 4) under the default
// rounding mode; saturates at the 64-bit limits, NaN gives 0.
int64_t RoundHalfEvenToInt64(double value);

// Nearest whole float with halves to the even neighbour.
float RoundHalfEven(float value);

// Toward zero; saturates at the 64-bit limits, NaN gives 0.
int64_t TruncateToInt64(double value);

}  // namespace engine
