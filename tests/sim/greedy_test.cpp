// The greedy player through the real scene: it buys, production rises, and what the report
// says matches what the game saved.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/long_long.h"
#include "engine/ui.h"
#include "tests/sim/sim_fixture.h"
#include "upgrades/find_named.h"
#include "upgrades/robot_panel.h"

namespace {

constexpr double kMinutes = 4 * 60;

// With the tutorial's gift the greedy player has something to buy from the start.
SimOptions Gifted(std::string bot, double seconds, std::uint64_t seed = 7) {
    SimOptions o = SimTest::Options(std::move(bot), seconds, seed);
    o.gift = "1000000000";
    return o;
}

// Energy gained over the last minute of a run: production and taps together.
double LastMinuteGain(const SimReport& r) {
    const SimRow& last = r.rows.back();
    const SimRow& before = r.rows[r.rows.size() - 2];
    EXPECT_NEAR(last.time - before.time, 60, 1);
    return std::stod(last.energy) - std::stod(before.energy);
}

TEST_F(SimTest, TheGreedyPlayerBuysAndEarnsFasterThanATapperWhoBuysNothing) {
    const SimReport greedy = Play(Gifted("greedy", kMinutes));
    const SimReport tapper = Play(Gifted("tapper", kMinutes));
    EXPECT_GT(greedy.presses, 5);
    // Three taps a second, but none while the Lucky draw's wheel or another panel covers the
    // crystal.
    EXPECT_GT(greedy.taps, 2 * kMinutes);
    EXPECT_LT(greedy.taps, 3 * kMinutes);
    // Production only ever rises for a player who never takes the revolution.
    for (size_t i = 1; i < greedy.rows.size(); ++i) {
        EXPECT_TRUE(LongLong::Comepara(greedy.rows[i].produce, greedy.rows[i - 1].produce))
            << greedy.rows[i].time;
    }
    int parts = 0, skills = 0;
    for (const SimMilestone& m : greedy.milestones) {
        if (m.kind == SimMilestone::Kind::PartLevel) ++parts;
        if (m.kind == SimMilestone::Kind::Skill) ++skills;
    }
    EXPECT_GE(parts, 1) << FormatSimReport(greedy);
    EXPECT_GE(skills, 1) << FormatSimReport(greedy);
    // Spending the gift pays: the greedy player ends up earning more than one who keeps it.
    EXPECT_GT(LastMinuteGain(greedy), 2 * LastMinuteGain(tapper)) << FormatSimReport(greedy);
    // The gift's ten digits offer Mechas 2 and 3 at the first tick, before anything is spent.
    std::vector<int> offered;
    for (const SimMilestone& m : greedy.milestones) {
        if (m.kind == SimMilestone::Kind::MechaOffered && m.time < 10) offered.push_back(m.value);
    }
    EXPECT_EQ(offered, (std::vector<int>{2, 3}));
}

TEST_F(SimTest, TheGreedyReportAgreesWithTheSavedRecords) {
    Simulator sim(Gifted("greedy", kMinutes));
    const SimReport report = sim.Run();
    const Player player = Saved<Player>("PlayerData");
    const LevelList levels = Saved<LevelList>("Level");
    EXPECT_EQ(player.energy, report.rows.back().energy);
    EXPECT_EQ(player.diamond, report.rows.back().diamond);
    // The highest mark reported for each part is the one its saved level has passed.
    std::map<int, int> reached;
    for (const SimMilestone& m : report.milestones) {
        if (m.kind == SimMilestone::Kind::PartLevel)
            reached[m.id] = std::max(reached[m.id], m.value);
    }
    ASSERT_FALSE(reached.empty());
    for (int id = 0; id < kPartCount; ++id) {
        const int level = levels.data[id];
        const int mark = level >= 1000  ? level / 1000 * 1000
                         : level >= 100 ? 100
                         : level >= 1   ? 1
                                        : 0;
        EXPECT_EQ(reached.count(id) ? reached[id] : 0, mark) << "part " << id << " at " << level;
    }
    for (int k = 1; k < 5; ++k) {
        const bool offered = std::any_of(
            report.milestones.begin(), report.milestones.end(), [k](const SimMilestone& m) {
                return m.kind == SimMilestone::Kind::MechaOffered && m.value == k + 1;
            });
        EXPECT_EQ(offered, player.RoboUnlock[k]) << "Mecha " << k + 1;
    }
}

TEST_F(SimTest, AnOfferedMechaIsBoughtOrTheReportSaysWhatStoppedIt) {
    const SimReport r = Play(Gifted("greedy", 60));
    const bool bought = std::any_of(r.milestones.begin(), r.milestones.end(), [](const auto& m) {
        return m.kind == SimMilestone::Kind::MechaBought && m.value == 2;
    });
    if (bought) {
        SUCCEED() << "Mecha 2 bought through the Mecha panel";
    } else {
        EXPECT_FALSE(r.missing.empty()) << FormatSimReport(r);
        EXPECT_NE(FormatSimReport(r).find("not in the scene, skipped: "), std::string::npos);
    }
}

TEST_F(SimTest, TheSameSeedPlaysTheSameGame) {
    const std::string first = SimReportJson(Play(Gifted("greedy", 120, 11)), false);
    const std::string again = SimReportJson(Play(Gifted("greedy", 120, 11)), false);
    EXPECT_EQ(first, again);
    EXPECT_NE(first.find("\"milestones\""), std::string::npos);
}

}  // namespace

namespace {

TEST_F(SimTest, TheGiftBuysMechasTwoAndThreeThroughTheSideMenuAndTheirPartsAreBought) {
    Simulator sim(Gifted("greedy", 120));
    const SimReport r = sim.Run();
    std::vector<int> bought;
    for (const SimMilestone& m : r.milestones)
        if (m.kind == SimMilestone::Kind::MechaBought) bought.push_back(m.value);
    EXPECT_EQ(bought, (std::vector<int>{2, 3})) << FormatSimReport(r);
    EXPECT_TRUE(r.missing.empty()) << FormatSimReport(r);
    const Player player = Saved<Player>("PlayerData");
    EXPECT_TRUE(player.RoboBuy[1] && player.RoboBuy[2]);
    // Their parts beyond the two that come with the offer were reached through the panel.
    const LevelList levels = Saved<LevelList>("Level");
    int mecha23_parts = 0;
    for (int id = 28; id < 84; ++id) mecha23_parts += levels.data[id] > 0;
    EXPECT_GT(mecha23_parts, 2) << FormatSimReport(r);
}

}  // namespace
