// The greedy player's use of the main screen's extras over 21 minutes: floating rewards tapped
// as often as the hourly budget allows, with the Energy Box's video watched, and the shop's free
// gems taken once; an Energy Box opened by a stray tap during a fever.
#include <gtest/gtest.h>

#include "core/long_long.h"
#include "tests/sim/sim_fixture.h"

namespace {

TEST_F(SimTest, TheGreedyPlayerTapsFloatingRewardsWithinItsBudgetAndTakesTheFreeGems) {
    // The first reward comes at the 20th tick, then every 45 ticks or 90 after a paid box.
    struct Case {
        double per_hour;
        int least, most;
    };
    const Case cases[] = {{0, 0, 0}, {2, 1, 1}, {60, 5, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.per_hour << " an hour");
        SimOptions o = Options("greedy", 21 * 60);
        o.boxes_per_hour = c.per_hour;
        const SimReport r = Play(o);
        const auto used = [&r](const char* what) {
            auto it = r.used.find(what);
            return it == r.used.end() ? 0 : it->second;
        };
        EXPECT_GE(used("floating rewards tapped"), c.least);
        EXPECT_LE(used("floating rewards tapped"), c.most);
        EXPECT_EQ(used("Energy Box videos"), used("floating rewards tapped"));
        EXPECT_EQ(used("free shop gems"), 1) << "one visit to the shop in the first 20 minutes";
        EXPECT_GE(r.rows.back().diamond, 15);
        EXPECT_TRUE(r.missing.empty()) << r.missing.front();
        const std::string text = FormatSimReport(r, false);
        EXPECT_NE(text.find("free shop gems 1"), std::string::npos) << text;
    }
}

TEST_F(SimTest, FeversArePlayedOnTheirOwnPanelAndAnEnergyBoxTheyOpenIsAnswered) {
    // Lucky draws pile up Fever tickets early on; a fever started under the open wheel spun it
    // with every tap and paid nothing. A floating reward flying over the Fever panel takes a tap
    // and opens an Energy Box, which pauses the game, fever and tap effects with it, until it is
    // answered.
    SimOptions o = Options("greedy", 300, 1);
    o.gift = "1000000000";
    const SimReport r = Play(o);
    EXPECT_LT(r.stalled_at, 0) << FormatSimReport(r);
    EXPECT_GE(r.rows.back().time, 300);
    ASSERT_EQ(r.boosters.count("fever"), 1u) << FormatSimReport(r);
    const SimBoosterTally& fever = r.boosters.at("fever");
    EXPECT_GE(fever.uses, 1);
    EXPECT_TRUE(LongLong::Comepara(fever.paid, std::to_string(fever.uses * 1000)))
        << fever.uses << " fevers paid " << fever.paid;
    bool bought = false;
    for (const SimMilestone& m : r.milestones)
        bought |= m.kind == SimMilestone::Kind::MechaBought && m.value == 3;
    EXPECT_TRUE(bought) << "the player went on buying between fevers";
    // Tap effects go back to their pool: the scene keeps about the size of its screens.
    ASSERT_GE(r.rows.size(), 3u);
    for (const SimRow& row : r.rows) EXPECT_LT(row.objects, 3 * r.rows[1].objects) << row.time;
}

}  // namespace
