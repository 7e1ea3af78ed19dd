// Seeded runs whose reports are kept beside this test, byte for byte: making the simulator or
// the engine under it faster must not change what the game does in them. A change meant to
// change play (the tables, a scene, a bot) writes the new reports with
// GORVATH_WRITE_SIM_REPORTS=1; look at their difference before committing them.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "sim/away.h"
#include "tests/sim/sim_fixture.h"

namespace {

const std::filesystem::path kStored =
    std::filesystem::path(GORVATH_SOURCE_DIR) / "tests" / "sim" / "stored";

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Empty when the two are the same, else the first line where they part.
std::string FirstDifference(const std::string& got, const std::string& stored) {
    if (got == stored) return {};
    std::istringstream a(got), b(stored);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool more_a = static_cast<bool>(std::getline(a, la));
        const bool more_b = static_cast<bool>(std::getline(b, lb));
        if (!more_a && !more_b) return "they differ in their line ends";
        if (!more_a || !more_b || la != lb) {
            return "line " + std::to_string(line) + ": played \"" + (more_a ? la : "(end)") +
                   "\", stored \"" + (more_b ? lb : "(end)") + "\"";
        }
    }
}

struct StoredRun {
    const char* file;
    const char* bot;
    double seconds;
    std::uint64_t seed;
    bool tutorial;     // a fresh game played through the tutorial, else a gift in its place
    const char* away;  // a daily break, or empty
};

void PrintTo(const StoredRun& run, std::ostream* out) {
    *out << run.file;
}

class StoredReport : public SimTest, public ::testing::WithParamInterface<StoredRun> {};

TEST_P(StoredReport, IsPlayedAgainByteForByte) {
    const StoredRun& run = GetParam();
    SimOptions o = Options(run.bot, run.seconds, run.seed);
    o.skip_tutorial = false;
    if (!run.tutorial) o.gift = "1000000000";
    if (*run.away) o.away.push_back(*ParseAwayBreak(run.away));
    const SimReport r = Play(o);
    const std::string json = SimReportJson(r, false) + "\n";
    const std::string text = FormatSimReport(r, false);
    const std::filesystem::path base = kStored / run.file;
    if (const char* write = std::getenv("GORVATH_WRITE_SIM_REPORTS"); write && *write == '1') {
        std::filesystem::create_directories(kStored);
        std::ofstream(base.string() + ".json", std::ios::binary) << json;
        std::ofstream(base.string() + ".txt", std::ios::binary) << text;
        GTEST_SKIP() << "wrote " << base;
    }
    // After a change meant to change play: GORVATH_WRITE_SIM_REPORTS=1 writes them anew.
    EXPECT_EQ(FirstDifference(json, ReadFile(base.string() + ".json")), "")
        << "the report's JSON of " << run.file;
    EXPECT_EQ(FirstDifference(text, ReadFile(base.string() + ".txt")), "")
        << "the printed report of " << run.file;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, StoredReport,
    ::testing::Values(StoredRun{"greedy_tutorial_30m", "greedy", 1800, 11, true, ""},
                      StoredRun{"greedy_gift_2h_away", "greedy", 7200, 5, false, "30m@09:40"},
                      StoredRun{"tapper_gift_20m", "tapper", 1200, 3, false, ""}),
    [](const ::testing::TestParamInfo<StoredRun>& info) { return std::string(info.param.file); });

}  // namespace
