// Scripted players through the real game scene, headless.
#include "sim/simulator.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/world.h"
#include "screens/game_session.h"
#include "tests/sim/sim_fixture.h"

namespace {

TEST_F(SimTest, TheTapperEarnsByTapsOnTopOfWhatTheIdlePlayerIsPaid) {
    const SimReport tapper = Play(Options("tapper", 120));
    const SimReport idle = Play(Options("idle", 120));
    // The game is up within a few seconds; from then on three taps a second.
    EXPECT_GT(tapper.taps, 3 * 110);
    EXPECT_LE(tapper.taps, 3 * 120);
    EXPECT_EQ(idle.taps, 0);
    // Nobody buys anything: the same production all along, paid once a second.
    const std::string produce = idle.rows.back().produce;
    const long long paid =
        std::stoll(idle.rows.back().energy) - std::stoll(idle.rows.front().energy);
    ASSERT_GT(std::stoll(produce), 0) << "a fresh save's first part produces";
    EXPECT_EQ(paid % std::stoll(produce), 0) << paid;
    EXPECT_GE(paid / std::stoll(produce), 110);
    EXPECT_LE(paid / std::stoll(produce), 121);
    EXPECT_GE(std::stoll(tapper.rows.back().energy) - std::stoll(idle.rows.back().energy),
              tapper.taps)
        << "each tap gives at least one energy";
    for (const SimReport* r : {&tapper, &idle}) {
        // The tapper takes the day's login reward, which covers the crystal, and closes its
        // reward dialog; the idle player never gets that far.
        EXPECT_EQ(r->presses, r == &tapper ? 2 : 0);
        for (const SimMilestone& m : r->milestones) {
            using Kind = SimMilestone::Kind;
            EXPECT_TRUE(m.kind == Kind::NewDay || m.kind == Kind::LoginReward)
                << "nothing bought: " << DescribeMilestone(m);
        }
        EXPECT_EQ(r->rows.back().produce, produce) << "the same production";
        EXPECT_GE(r->rows.back().time, 120);
        EXPECT_LT(r->rows.back().time, 121);
        EXPECT_EQ(r->rows.size(), 3u) << "a row at the start and after each minute";
        EXPECT_EQ(r->videos, 0);
    }
}

TEST_F(SimTest, TheReportEndsWithWhatTheGameSaved) {
    Simulator sim(Options("tapper", 60));
    const SimReport report = sim.Run();
    const Player saved = Saved<Player>("PlayerData");
    EXPECT_EQ(saved.energy, report.rows.back().energy);
    EXPECT_EQ(saved.diamond, report.rows.back().diamond);
    EXPECT_EQ(saved.RebornTimes, report.revolutions);
}

TEST_F(SimTest, ADefaultRunStartsWithTheTutorialPlayedThroughItsHoles) {
    SimOptions o = Options("idle", 90);
    o.skip_tutorial = false;
    const SimReport r = Play(o);
    ASSERT_GT(r.tutorial_end, 5) << "the intro alone takes five seconds";
    EXPECT_LT(r.tutorial_end, 60);
    EXPECT_GE(std::stoll(r.rows.back().energy), 1000000000LL) << "the tutorial's energy";
    bool repaired = false, tap_skill = false;
    for (const SimMilestone& m : r.milestones) {
        repaired |= m.kind == SimMilestone::Kind::PartLevel && m.id == 0 && m.value == 1;
        tap_skill |= m.kind == SimMilestone::Kind::Skill && m.id == 2;
    }
    EXPECT_TRUE(repaired) << "the free first repair";
    EXPECT_TRUE(tap_skill) << "the skill upgrade at the end";
}

TEST_F(SimTest, AGameThatStandsStillEndsTheRunAfterTenMinutesOfFramesWithANote) {
    // As under a dialog that pauses the game and that the bot never answers.
    Simulator sim(Options("idle", 4 * 3600));
    sim.session().world().clock().SetTimeScale(0);
    const SimReport r = sim.Run();
    EXPECT_GE(r.stalled_at, 0);
    EXPECT_LT(r.rows.back().time, 60);
    EXPECT_LT(r.frames, 3 * 600 + 100) << "ten minutes of frames of a third of a second";
    EXPECT_NE(FormatSimReport(r, false).find("the game stood still from"), std::string::npos);
}

TEST_F(SimTest, AnUnknownBotIsRefused) {
    EXPECT_EQ(MakeBot("speedrunner"), nullptr);
    EXPECT_THROW(Simulator(Options("speedrunner", 60)), std::invalid_argument);
}

}  // namespace
