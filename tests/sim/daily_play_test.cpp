// Simulated players and the daily rewards: the login reward taken on each day, finished tasks
// claimed, and the report listing both.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "sim/simulator.h"
#include "tests/sim/sim_fixture.h"

namespace {

std::vector<int> Values(const SimReport& r, SimMilestone::Kind kind) {
    std::vector<int> out;
    for (const SimMilestone& m : r.milestones)
        if (m.kind == kind) out.push_back(kind == SimMilestone::Kind::DailyTask ? m.id : m.value);
    return out;
}

TEST_F(SimTest, TheGreedyPlayerTakesEachDaysLoginRewardAndClaimsFinishedTasks) {
    SimOptions o = Options("greedy", 240);
    o.gift = "1000000000";
    o.start = {2026, 1, 5, 23, 58, 0};  // midnight comes two minutes in
    const SimReport r = Play(o);
    using Kind = SimMilestone::Kind;
    EXPECT_EQ(Values(r, Kind::LoginReward), (std::vector<int>{1, 2})) << FormatSimReport(r);
    EXPECT_EQ(r.days, 2);
    const std::vector<int> tasks = Values(r, Kind::DailyTask);
    EXPECT_NE(std::find(tasks.begin(), tasks.end(), 3), tasks.end())
        << "two parts at their highest level: " << FormatSimReport(r);
    const std::string text = FormatSimReport(r);
    EXPECT_NE(text.find("login reward 2 taken"), std::string::npos);
    EXPECT_NE(text.find("day 2 begins with"), std::string::npos);
}

TEST_F(SimTest, NobodyTapsWhileAwayOverMidnight) {
    SimOptions o = Options("tapper", 120);
    o.start = {2026, 1, 5, 23, 59, 0};  // the last minute of the day is spent away
    const SimReport r = Play(o);
    EXPECT_EQ(r.days, 2);
    // The game's clock stands still while the player is away, so all the taps are in the two
    // minutes played.
    EXPECT_GT(r.taps, 3 * 100);
    EXPECT_LE(r.taps, 3 * 120) << "taps during the minute away";
}

TEST_F(SimTest, TheTapperTakesThePlainLoginRewardAndTaps) {
    const SimReport r = Play(Options("tapper", 30));
    EXPECT_EQ(Values(r, SimMilestone::Kind::LoginReward), (std::vector<int>{1}));
    EXPECT_EQ(r.videos, 0) << "the plain claim";
    EXPECT_EQ(r.rows.back().diamond, 20);
    EXPECT_GT(r.taps, 60);
}

}  // namespace
