#include "core/rewards.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(SecondsTimes, PaysTheProductOrSaturatesAtTheSixtyFourBitLimit) {
    struct Case {
        int64_t seconds, per_second, expected;
    };
    const Case cases[] = {
        {3600, 5, 18000},
        {1200, 0, 0},
        {0, kMax, 0},
        {2, kMax / 2, kMax - 1},
        {2, kMax / 2 + 1, kMax},
        {28800, kMax / 1000, kMax},
        {-2, kMax, kMin},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SecondsTimes(c.seconds, c.per_second), c.expected)
            << c.seconds << " x " << c.per_second;
}

TEST(SecondsOfProduction, PaysNothingWithoutARunningGame) {
    EXPECT_EQ(SecondsOfProduction(3600), 0);
}

}  // namespace
