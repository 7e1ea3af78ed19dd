// The greedy player's use of the main screen's extras over 21 minutes: two floating rewards
// in three tapped with the Energy Box's video watched, and the shop's free gems taken once.
#include <gtest/gtest.h>

#include "tests/sim/sim_fixture.h"

namespace {

TEST_F(SimTest, TheGreedyPlayerTapsMostFloatingRewardsAndTakesTheFreeGems) {
    const SimReport r = Play(Options("greedy", 21 * 60));
    const auto used = [&r](const char* what) {
        auto it = r.used.find(what);
        return it == r.used.end() ? 0 : it->second;
    };
    // The first reward comes at the 20th tick, then every 45 ticks or 90 after a paid box.
    EXPECT_GE(used("floating rewards tapped"), 5);
    EXPECT_LE(used("floating rewards tapped"), 20);
    EXPECT_EQ(used("Energy Box videos"), used("floating rewards tapped"));
    EXPECT_EQ(used("free shop gems"), 1) << "one visit to the shop in the first 20 minutes";
    EXPECT_GE(r.rows.back().diamond, 15);
    EXPECT_TRUE(r.missing.empty()) << r.missing.front();
    const std::string text = FormatSimReport(r, false);
    EXPECT_NE(text.find("free shop gems 1"), std::string::npos) << text;
    EXPECT_NE(text.find("floating rewards tapped"), std::string::npos);
}

}  // namespace
