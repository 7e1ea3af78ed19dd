#include "engine/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

std::vector<std::uint32_t> Draw(Random& r, int n) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(r.NextUInt());
    return out;
}

TEST(Random, SameSeedSameSequenceAndReseedingStartsOver) {
    Random a(42), b(42), c(43);
    const auto first = Draw(a, 8);
    EXPECT_EQ(first, Draw(b, 8));
    EXPECT_NE(first, Draw(c, 8));
    a.Seed(42);
    EXPECT_EQ(first, Draw(a, 8));
}

TEST(Random, IntRangeExcludesItsMaximum) {
    struct Case {
        int min, max;
        int lowest, highest;  // every value between must come up
    };
    const Case cases[] = {
        {0, 2, 0, 1},                  // the floating reward's direction
        {-3, 3, -3, 2}, {5, 5, 5, 5},  // an empty range gives its minimum
        {10, 5, 6, 10},                // reversed: the lower end is the excluded one
        {1, 13, 1, 12},                // a wheel of twelve boxes
    };
    for (const Case& c : cases) {
        Random r(7);
        std::vector<int> seen(c.highest - c.lowest + 1, 0);
        for (int i = 0; i < 4000; ++i) {
            const int v = r.Range(c.min, c.max);
            ASSERT_GE(v, c.lowest) << c.min << ".." << c.max;
            ASSERT_LE(v, c.highest) << c.min << ".." << c.max;
            ++seen[v - c.lowest];
        }
        for (int count : seen) EXPECT_GT(count, 0) << c.min << ".." << c.max;
    }
}

TEST(Random, IntRangeIsEvenOverTheWholeIntSpan) {
    Random r(1);
    std::array<int, 6> counts{};
    for (int i = 0; i < 60000; ++i) ++counts[r.Range(0, 6)];
    for (int n : counts) EXPECT_NEAR(n, 10000, 500);
    // A span wider than int: no overflow, both halves reached.
    int negative = 0;
    for (int i = 0; i < 1000; ++i) negative += r.Range(INT32_MIN, INT32_MAX) < 0;
    EXPECT_NEAR(negative, 500, 100);
}

TEST(Random, FloatRangeAndValueIncludeBothEnds) {
    Random r(3);
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = r.Value();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        const float f = r.Range(-2.0f, 2.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 2.0f);
        const float g = r.Range(2.0f, -2.0f);
        ASSERT_GE(g, -2.0f);
        ASSERT_LE(g, 2.0f);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_EQ(r.Range(1.5f, 1.5f), 1.5f);
}

// Always draws the same: what a test uses to force one branch of the game.
class FixedRandom : public Random {
  public:
    explicit FixedRandom(int v) : v_(v) {}
    int Range(int, int) override { return v_; }

  private:
    int v_;
};

TEST(Random, ProcessGeneratorCanBeReseededAndReplacedForAScope) {
    Rng().Seed(99);
    const int a = Rng().Range(0, 1000000);
    Rng().Seed(99);
    EXPECT_EQ(Rng().Range(0, 1000000), a);
    {
        FixedRandom fixed(1);
        ScopedRng scope(fixed);
        EXPECT_EQ(Rng().Range(0, 2), 1);
        EXPECT_EQ(&Rng(), &fixed);
    }
    Rng().Seed(99);
    EXPECT_EQ(Rng().Range(0, 1000000), a);
}

}  // namespace
}  // namespace engine
