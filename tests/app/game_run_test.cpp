// The real executable plays the game headless and keeps the energy in its save between runs.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/kv_store.h"

namespace fs = std::filesystem;

namespace {

class GameRun : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::path(GORVATH_BINARY_DIR) / "test_app_out" / "GameRun";
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    int Gorvath(const std::string& args) const {
        const std::string cmd = std::string("env -u DISPLAY SDL_AUDIODRIVER=dummy '") +
                                GORVATH_EXE + "' --headless --save '" +
                                (dir_ / "save.db").string() + "' " + args + " 2>/dev/null";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The energy in the save, or "" when there is no saved player.
    std::string SavedEnergy() const {
        auto store = engine::OpenSqliteStore(dir_ / "save.db");
        if (!store->HasKey("PlayerData")) return "";
        return nlohmann::json::parse(store->GetString("PlayerData", "{}")).value("energy", "");
    }
    static long long Value(const std::string& energy) { return std::stoll(energy); }

    fs::path dir_;
};

TEST_F(GameRun, TapsAndTicksSurviveQuittingAndStartingAgain) {
    // 120 frames: the start scene's second, then about three seconds of play with three taps.
    ASSERT_EQ(Gorvath("--frames 120 --skip-tutorial --taps 3"), 0);
    const std::string first = SavedEnergy();
    ASSERT_FALSE(first.empty());
    EXPECT_GE(Value(first), 10 + 3 * 5) << "a new player's 10 and three taps of 5";

    // Quitting in the gate, before the game scene, leaves the save alone.
    ASSERT_EQ(Gorvath("--frames 1"), 0);
    EXPECT_EQ(SavedEnergy(), first);

    ASSERT_EQ(Gorvath("--frames 60"), 0);
    EXPECT_GT(Value(SavedEnergy()), Value(first)) << "restored, then paid by the new ticks";
}

}  // namespace
