// The boosters in simulated play: the keen player spends its Fever ticket and doubles its
// welcome-back payment, the breaks away it takes, and the save a run leaves for the window game.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include <unistd.h>

#include <gtest/gtest.h>

#include "core/long_long.h"
#include "engine/kv_store.h"
#include "platform/scripted_bridge.h"
#include "screens/game_session.h"
#include "sim/away.h"
#include "tests/fixtures/node_skip.h"
#include "tests/sim/sim_fixture.h"

namespace {

SimOptions Gifted(double seconds, bool boosters) {
    SimOptions o = SimTest::Options("greedy", seconds);
    o.gift = "1000000000";
    o.boosters = boosters;
    return o;
}

TEST(AwayBreak, ReadsHowLongAndFromWhen) {
    struct Case {
        const char* text;
        bool ok;
        double seconds;
        int minute;
    };
    const Case cases[] = {
        {"8h@22:00", true, 8 * 3600, 22 * 60},
        {"45m@9:05", true, 45 * 60, 9 * 60 + 5},
        {"90s@00:00", true, 90, 0},
        {"1d@12:00", false, 0, 0},
        {"8h", false, 0, 0},
        {"8h@24:00", false, 0, 0},
        {"8h@7:5", false, 0, 0},
        {"soon@12:00", false, 0, 0},
        {"8h@123:00", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto b = ParseAwayBreak(c.text);
        ASSERT_EQ(b.has_value(), c.ok);
        if (!b) continue;
        EXPECT_EQ(b->seconds, c.seconds);
        EXPECT_EQ(b->minute_of_day, c.minute);
    }
    const std::vector<AwayBreak> nightly = {{8 * 3600, 22 * 60}};
    const int64_t day = 86400, ten_pm = 22 * 3600;
    EXPECT_NE(AwayBreakDue(nightly, 5 * day + ten_pm - 1, 5 * day + ten_pm), nullptr);
    EXPECT_EQ(AwayBreakDue(nightly, 5 * day + ten_pm, 5 * day + ten_pm + 1), nullptr)
        << "once a day";
    EXPECT_EQ(AwayBreakDue(nightly, 5 * day, 5 * day + ten_pm - 1), nullptr);
}

TEST_F(SimTest, AKeenPlayerSpendsTheFeverTicketsThatPileUpByTappingAndTheOtherKeepsThem) {
    for (bool keen : {true, false}) {
        SCOPED_TRACE(keen ? "keen" : "plain");
        // A new player holds one ticket and the first day's five; a night away brings the next
        // day's five, and from ten on the keen player does not wait for a better tap energy.
        SimOptions o = Gifted(150, keen);
        o.away = {{23 * 3600, 9 * 60 + 1}};
        Simulator sim(o);
        const SimReport r = sim.Run();
        const Player player = Saved<Player>("PlayerData");
        EXPECT_EQ(r.away_breaks, 1);
        if (!keen) {
            EXPECT_EQ(r.boosters.count("fever"), 0u);
            EXPECT_EQ(player.Crazytimes, 11);
            continue;
        }
        ASSERT_EQ(r.boosters.count("fever"), 1u) << FormatSimReport(r);
        const SimBoosterTally& fever = r.boosters.at("fever");
        EXPECT_EQ(fever.uses, 2);
        EXPECT_EQ(player.Crazytimes, 9);
        // The guided fever pays three times twice the tap energy of every tap and the next is
        // charged by tapping well over the sixty the bar asks for: it pays as much.
        EXPECT_TRUE(LongLong::Comepara(fever.paid, std::to_string(2 * 3 * 2 * 5 * 100)))
            << fever.paid;
        EXPECT_FALSE(player.CrazyGuide);
        EXPECT_NE(FormatSimReport(r).find("fever: 2 uses, paid"), std::string::npos);
    }
}

TEST_F(SimTest, ABreakAwayIsWelcomedBackAndPaidWithOrWithoutTheVideo) {
    for (bool keen : {true, false}) {
        SCOPED_TRACE(keen ? "keen" : "plain");
        SimOptions o = Gifted(240, keen);
        o.away = {{600, 9 * 60 + 2}};  // the run's wall clock starts at 9:00
        const SimReport r = Play(o);
        EXPECT_EQ(r.away_breaks, 1);
        ASSERT_EQ(r.boosters.count("offline"), 1u) << FormatSimReport(r);
        EXPECT_EQ(r.boosters.at("offline").uses, 1);
        EXPECT_NE(r.boosters.at("offline").paid, "0");
    }
}

TEST_F(SimTest, WhenNoVideoPlaysTheKeenPlayerTakesThePlainClaimsInstead) {
    SimOptions o = Gifted(200, true);
    o.away = {{23 * 3600, 9 * 60 + 1}};
    Simulator sim(o);
    sim.session().bridge().SetVideoAnswer(VideoAnswer::Fail);
    const SimReport r = sim.Run();
    ASSERT_EQ(r.boosters.count("fever"), 1u) << FormatSimReport(r);
    // The third from the two tickets of the daily time-travel task, which the plain claims
    // leave the player free to reach.
    EXPECT_EQ(r.boosters.at("fever").uses, 3) << FormatSimReport(r);
    ASSERT_EQ(r.boosters.count("offline"), 1u);
    EXPECT_EQ(r.boosters.at("offline").uses, 1);
    EXPECT_NE(r.boosters.at("offline").paid, "0");
    const Player player = Saved<Player>("PlayerData");
    EXPECT_EQ(player.Crazytimes, 9) << "no claim was left waiting";
    // The login reward too, after one try at its video.
    EXPECT_EQ(player.LogDays, 3) << "the first two days' rewards taken";
    EXPECT_LT(r.videos, 40) << "not a video asked for every frame";
}

TEST_F(SimTest, ARunWithASaveLeavesItsGameThereAndRefusesToOverwriteOne) {
    const auto save = std::filesystem::temp_directory_path() /
                      ("gorvath_sim_save_" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(save);
    SimOptions o = Gifted(60, true);
    o.save = save;
    const SimReport r = Play(o);
    engine::SetPrefs(engine::MakeMemoryStore());  // lets go of the file
    {
        auto store = engine::OpenSqliteStore(save);
        Player player;
        ASSERT_TRUE(FromJson(store->GetString("PlayerData"), player).clean());
        EXPECT_FALSE(player.Guide) << "the window game goes on where the run stopped";
        EXPECT_TRUE(LongLong::Comepara(player.energy, r.rows.back().energy) &&
                    LongLong::Comepara(r.rows.back().energy, player.energy))
            << player.energy << " vs " << r.rows.back().energy;
        EXPECT_TRUE(store->HasKey("LastTime"));
    }
    EXPECT_THROW(Play(o), std::invalid_argument);
    std::filesystem::remove(save);
    for (const char* side : {"-wal", "-shm"}) std::filesystem::remove(save.string() + side);
}

}  // namespace

namespace {

TEST(SimulateCommand, ABreakThatCannotBeReadIsAnErrorAndAnExistingSaveIsLeftAlone) {
    GORVATH_SKIP_UNDER_NODE("no child processes under node");
    const auto dir =
        std::filesystem::temp_directory_path() / ("gorvath_sim_away_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto err = dir / "err";
    auto run = [&](const std::string& args) {
        // Appended piece by piece: g++ 12 at -O3 warns wrongly about one long sum of strings.
        std::string cmd = GORVATH_EXE;
        cmd += " --headless --simulate 1m ";
        cmd += args;
        cmd += " >/dev/null 2>";
        cmd += err.string();
        const int status = std::system(cmd.c_str());
        std::ifstream in(err);
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                              std::string(std::istreambuf_iterator<char>(in), {}));
    };
    const auto [bad_code, bad_err] = run("--away 8h");
    EXPECT_EQ(bad_code, 2);
    EXPECT_NE(bad_err.find("--away wants how long and from when"), std::string::npos) << bad_err;
    const auto save = dir / "kept.db";
    std::ofstream(save) << "somebody's game";
    const auto [kept_code, kept_err] = run("--save " + save.string());
    EXPECT_EQ(kept_code, 2);
    EXPECT_NE(kept_err.find("exists"), std::string::npos) << kept_err;
    std::ifstream in(save);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "somebody's game");
    std::filesystem::remove_all(dir);
}

}  // namespace
