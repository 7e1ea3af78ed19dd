/*
 * Pins down how numbers become text and how fractions become whole numbers, using tables of inputs
 * with exact expected results. Text comes in a fixed-precision form, with 7 digits for float and
 * 15 for double, and in a shortest form that must read back as the same value. The two families
 * treat ties differently: fixed-precision text rounds halves away from zero, while the rounding
 * functions take them to the even neighbour. The tests share only constants and can run in any
 * order.
 */
#include "engine/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::DoubleText;
using engine::FloatText;
using engine::ShortestText;

constexpr float kFloatNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kFloatInf = std::numeric_limits<float>::infinity();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(NumberFormat, FloatHasAtMostSevenSignificantDigits) {
    struct Case {
        float value;
        const char* text;
    };
    // Plain notation runs from 0.0001 up to values of seven whole digits; outside that the text
    // switches to an exponent with a sign and at least two digits. Trailing zeros are dropped, and
    // negative zero loses its sign.
    const Case cases[] = {
        {1.45f, "1.45"},
        {10.0f, "10"},
        {0.1f, "0.1"},
        {0.1f * 100.0f, "10"},    // an offline bonus of 0.1 shown as a percentage
        {1.05f * 100.0f, "105"},  // 104.99999 rounds at the seventh digit
        {1.0f / 3.0f, "0.3333333"},
        {-2.5f, "-2.5"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {123456.7f, "123456.7"},
        {1.99999988f, "2"},  // the eighth digit rounds up through the nines
        {9999999.0f, "9999999"},
        {10000000.0f, "1E+07"},
        {12345678.0f, "1.234568E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {0.0000015f, "1.5E-06"},
        // An exact tie at the last kept digit rounds away from zero, not to even.
        {1234.5625f, "1234.563"},
        {-1234.5625f, "-1234.563"},
        {2.5f, "2.5"},
        {9999.9995f, "9999.999"},  // 9999.99951171875 > the half, rounded up at the 8th digit
        {99999.995f, "99999.99"},  // just below the half
        {1048576.5f, "1048577"},   // a tie that carries into the whole part
        {9999999.5f, "1E+07"},     // ... and through every nine
        {std::numeric_limits<float>::max(), "3.402823E+38"},
        {kFloatNaN, "NaN"},
        {kFloatInf, "Infinity"},
        {-kFloatInf, "-Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatText(c.value), c.text) << c.text;
}

TEST(NumberFormat, DoubleHasAtMostFifteenSignificantDigits) {
    struct Case {
        double value;
        const char* text;
    };
    // The same rules with room for fifteen digits: 1E+15 is the first power of ten written with an
    // exponent, and a sixteen-digit number is rounded to fit. Arithmetic noise past the limit
    // disappears, so 0.1 + 0.2 reads 0.3.
    const Case cases[] = {
        {123 * 0.01, "1.23"},
        {99999 * 0.01, "999.99"},  // 999.99000000000001
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {-1.23, "-1.23"},
        {100.0, "100"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {1234567890123456.0, "1.23456789012346E+15"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1e-300, "1E-300"},
        {0.5 + 1234567890123.0, "1234567890123.5"},
        {12345678901234.5, "12345678901234.5"},
        {123456789012345.5, "123456789012346"},  // a tie at the fifteenth digit, away from zero
        {-123456789012344.5, "-123456789012345"},
        {std::nan(""), "NaN"},
    };
    for (const Case& c : cases) EXPECT_EQ(DoubleText(c.value), c.text) << c.text;
}

TEST(NumberFormat, ShortestFormReadsBackAsTheSameValue) {
    struct FloatCase {
        float value;
        const char* text;
    };
    // A third needs eight digits here, where the seven-digit form would read back as another
    // float. 16777216 keeps all its digits but still takes an exponent, as values from 1E+07 up
    // do.
    const FloatCase floats[] = {
        {19.87f, "19.87"},           {7.5f, "7.5"}, {46.7f, "46.7"}, {1.35f, "1.35"},
        {1.0f / 3.0f, "0.33333334"}, {1.0f, "1"},   {45.0f, "45"},   {16777216.0f, "1.6777216E+07"},
        {0.00001f, "1E-05"},
    };
    for (const FloatCase& c : floats) EXPECT_EQ(ShortestText(c.value), c.text) << c.text;

    struct DoubleCase {
        double value;
        const char* text;
    };
    // Here 0.1 + 0.2 keeps its seventeen digits, because 0.3 would read back as a different
    // double.
    const DoubleCase doubles[] = {
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0, "1"},
        {123.0, "123"},
        {1e15, "1E+15"},
        {-0.0, "0"},
    };
    for (const DoubleCase& c : doubles) EXPECT_EQ(ShortestText(c.value), c.text) << c.text;
}

TEST(NumberFormat, IntegerTextIsPlainDecimal) {
    EXPECT_EQ(engine::IntegerText(0), "0");
    EXPECT_EQ(engine::IntegerText(-1234), "-1234");
    EXPECT_EQ(engine::IntegerText(kMax), "9223372036854775807");
    // The smallest value has no positive counterpart in 64 bits, so text made by negating first
    // would overflow on it.
    EXPECT_EQ(engine::IntegerText(kMin), "-9223372036854775808");
}

TEST(NumberFormat, RoundingTakesHalvesToTheEvenNeighbour) {
    struct Case {
        double value;
        int64_t rounded;
    };
    // Halves go to the even side, so 1.5 and 2.5 both give 2, while the slightest excess, as in
    // 2.5000001, goes up to 3. Values out of range stop at the nearest limit and NaN gives 0.
    // 9223372036854775808.0 is 2 to the 63rd, one more than the largest int64_t.
    const Case cases[] = {
        {0.5, 0},          {1.5, 2},     {2.5, 2},       {3.5, 4},
        {-2.5, -2},        {-3.5, -4},   {2.4999999, 2}, {2.5000001, 3},
        {104.99999, 105},  {1e30, kMax}, {-1e30, kMin},  {9223372036854775808.0, kMax},
        {std::nan(""), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::RoundHalfEvenToInt64(c.value), c.rounded) << c.value;

    EXPECT_EQ(engine::RoundHalfEven(466.5f), 466.0f);
    EXPECT_EQ(engine::RoundHalfEven(467.5f), 468.0f);
}

TEST(NumberFormat, TruncationGoesTowardZeroAndSaturates) {
    // The float product lies just under 105, so cutting gives 104 even though the same product is
    // written as "105". Shown and truncated values can differ by one.
    EXPECT_EQ(engine::TruncateToInt64(1.05f * 100.0f), 104);
    EXPECT_EQ(engine::TruncateToInt64(-1.9), -1);
    EXPECT_EQ(engine::TruncateToInt64(1e19), kMax);
    EXPECT_EQ(engine::TruncateToInt64(-1e19), kMin);
    // This is exactly the smallest int64_t and in range, so it must pass through unchanged.
    EXPECT_EQ(engine::TruncateToInt64(-9223372036854775808.0), kMin);
    EXPECT_EQ(engine::TruncateToInt64(std::nan("")), 0);
}

}  // namespace
