// The real executable plays the game headless and keeps the energy in its save between runs.
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include "engine/kv_store.h"
#include "engine/wall_clock.h"
#include "tests/fixtures/small_disk.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of `text` that contain `needle`.
int LinesWith(const std::string& text, const std::string& needle) {
    int n = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (text.substr(start, end - start).find(needle) != std::string::npos) ++n;
        start = end + 1;
    }
    return n;
}

// The exit status and standard error of the real game on `save`, without a display: a game that
// opened its window before refusing the save would fail on the missing display instead.
struct GameRunResult {
    int status = -1;
    std::string err;
};
GameRunResult Windowed(const fs::path& save, const std::string& args = "") {
    // One file per save: the cases run in parallel.
    const fs::path err =
        fs::path(GORVATH_BINARY_DIR) / "test_app_out" /
        ("gorvath-" + std::to_string(std::hash<std::string>{}(save.string())) + ".err");
    fs::create_directories(err.parent_path());
    const std::string cmd =
        std::string("env -u DISPLAY SDL_AUDIODRIVER=dummy GORVATH_DEBUG_LOG=1 '") + GORVATH_EXE +
        "' --save '" + save.string() + "' " + args + " 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    GameRunResult run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(err)};
    fs::remove(err);
    return run;
}

class GameRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // One folder per test: ctest runs them side by side.
        dir_ = fs::path(GORVATH_BINARY_DIR) / "test_app_out" / "GameRun" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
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
    // A field of the saved player; null when there is no saved player.
    nlohmann::json SavedPlayer(const char* field) const {
        auto store = engine::OpenSqliteStore(dir_ / "save.db");
        if (!store->HasKey("PlayerData")) return nullptr;
        return nlohmann::json::parse(store->GetString("PlayerData", "{}"))
            .value(field, nlohmann::json());
    }
    // How many times the tutorial's intro was reported to analytics in all runs so far.
    int IntrosStarted() const {
        std::ifstream in(dir_ / "events.jsonl");
        int n = 0;
        for (std::string line; std::getline(in, line);)
            n += line.find("\"BX014\"") != std::string::npos;
        return n;
    }

    fs::path dir_;
};

TEST_F(GameRun, TapsAndTicksSurviveQuittingAndStartingAgain) {
    // The first launch: the day's login reward, which covers the main screen, is taken.
    ASSERT_EQ(Gorvath("--frames 120 --skip-tutorial --press Normal_Button --press Comfirm_Button"),
              0);
    // 120 frames: the start scene's second, then about three seconds of play with three taps.
    ASSERT_EQ(Gorvath("--frames 120 --taps 3"), 0);
    const std::string first = SavedEnergy();
    ASSERT_FALSE(first.empty());
    EXPECT_GE(Value(first), 10 + 3 * 5) << "a new player's 10 and three taps of 5";

    // Quitting in the gate, before the game scene, leaves the save alone.
    ASSERT_EQ(Gorvath("--frames 1"), 0);
    EXPECT_EQ(SavedEnergy(), first);

    ASSERT_EQ(Gorvath("--frames 60"), 0);
    EXPECT_GT(Value(SavedEnergy()), Value(first)) << "restored, then paid by the new ticks";
}

TEST_F(GameRun, TheTutorialStartsOverUntilFinishedAndItsEnergyIsKeptAfterwards) {
    // A new player quits at the crystal: nothing of the tutorial is kept.
    ASSERT_EQ(Gorvath("--frames 450 --tutorial-step click"), 0);
    EXPECT_EQ(IntrosStarted(), 1);
    EXPECT_NE(SavedPlayer("Guide"), false);
    ASSERT_EQ(Gorvath("--frames 60"), 0);
    EXPECT_EQ(IntrosStarted(), 2) << "the next start begins at the intro again";

    // The whole tutorial, pressed where it shows, then a quit.
    ASSERT_EQ(Gorvath("--frames 1000 --play-tutorial"), 0);
    EXPECT_EQ(SavedPlayer("Guide"), false);
    const std::string finished = SavedEnergy();
    ASSERT_FALSE(finished.empty());
    EXPECT_GE(Value(finished), 1000000000LL);

    ASSERT_EQ(Gorvath("--frames 60"), 0);
    EXPECT_EQ(IntrosStarted(), 3) << "a player who finished never sees the intro again";
    EXPECT_EQ(SavedPlayer("Guide"), false);
    EXPECT_GE(Value(SavedEnergy()), Value(finished));
}

// The intro's language choice reaches the disk at once: a game killed during the tutorial
// starts the tutorial over, in Chinese, and with nothing else of the first run kept.
TEST_F(GameRun, TheIntrosLanguageChoiceOutlivesAKillDuringTheTutorial) {
    const std::string cmd =
        std::string("env -u DISPLAY SDL_AUDIODRIVER=dummy timeout -s KILL 15 '") + GORVATH_EXE +
        "' --headless --save '" + (dir_ / "save.db").string() +
        "' --frames 100000000 --press LanChinese --taps 30 2>/dev/null";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + 9) << "killed: " << status;
    EXPECT_EQ(SavedPlayer("Language"), 0);
    EXPECT_NE(SavedPlayer("Guide"), false);
    EXPECT_EQ(SavedEnergy(), "10") << "a new player's energy, whatever the first run did";
    {
        auto store = engine::OpenSqliteStore(dir_ / "save.db");
        EXPECT_FALSE(store->HasKey("LastTime"));
        EXPECT_FALSE(store->HasKey("Level"));
    }
    ASSERT_EQ(Gorvath("--frames 60"), 0);
    EXPECT_EQ(IntrosStarted(), 2) << "the tutorial starts over";
    EXPECT_EQ(SavedPlayer("Language"), 0);
}

// The save tools of the executable: a daily backup is listed after play, the save goes out as
// one line and into another save, and a damaged line or a missing backup changes nothing.
TEST_F(GameRun, BackupsExportAndImportThroughTheExecutable) {
    ASSERT_EQ(Gorvath("--frames 120 --skip-tutorial --taps 3"), 0);
    const std::string energy = SavedEnergy();
    const fs::path listed = dir_ / "backups.txt";
    ASSERT_EQ(Gorvath("--list-backups > '" + listed.string() + "'"), 0);
    EXPECT_EQ(LinesWith(ReadBytes(listed), "1  "), 1) << ReadBytes(listed);
    EXPECT_EQ(Gorvath("--restore-backup 3"), 2) << "no third day yet";

    const fs::path line = dir_ / "export.txt";
    ASSERT_EQ(Gorvath("--export-save '" + line.string() + "'"), 0);
    const fs::path mine = dir_ / "save.db";
    fs::rename(mine, dir_ / "first.db");
    ASSERT_EQ(Gorvath("--frames 1"), 0);  // a fresh save on the second machine
    std::string damaged = ReadBytes(line);
    damaged[30] = damaged[30] == 'Q' ? 'R' : 'Q';
    std::ofstream(dir_ / "damaged.txt") << damaged;
    EXPECT_EQ(Gorvath("--import-save '" + (dir_ / "damaged.txt").string() + "'"), 2);
    EXPECT_EQ(SavedEnergy(), "") << "the damaged import changed the save";
    ASSERT_EQ(Gorvath("--import-save '" + line.string() + "'"), 0);
    EXPECT_EQ(SavedEnergy(), energy);
}

// Each restore and import keeps the records it replaces; the last three are listed with their
// time and what replaced them, and each can be put back like any other copy.
TEST_F(GameRun, TheLastThreeRestoresAndImportsCanBeUndone) {
    ASSERT_EQ(Gorvath("--frames 90 --skip-tutorial"), 0);
    const fs::path line = dir_ / "export.txt";
    ASSERT_EQ(Gorvath("--export-save '" + line.string() + "'"), 0);
    auto set_energy = [&](const std::string& energy) {
        auto store = engine::OpenSqliteStore(dir_ / "save.db");
        Json player = Json::parse(store->GetString("PlayerData"));
        player["energy"] = energy;
        store->SetString("PlayerData", player.dump());
    };
    const std::pair<const char*, std::string> steps[] = {
        {"1001", "--restore-backup 1"},
        {"1002", "--restore-backup 1"},
        {"1003", "--import-save '" + line.string() + "'"},
        {"1004", "--restore-backup 1"},
    };
    for (const auto& [energy, tool] : steps) {
        set_energy(energy);
        ASSERT_EQ(Gorvath(tool), 0) << tool;
    }
    const fs::path listed = dir_ / "backups.txt";
    ASSERT_EQ(Gorvath("--list-backups > '" + listed.string() + "'"), 0);
    const std::string list = ReadBytes(listed);
    EXPECT_EQ(LinesWith(list, "1001 energy"), 0) << "only the last three are kept:\n" << list;
    std::map<std::string, std::string> by_number;  // the first word of each line, and the line
    std::istringstream lines(list);
    for (std::string l; std::getline(lines, l);) by_number[l.substr(0, l.find(' '))] = l;
    const std::array<const char*, 3> kept[] = {{"5", "1004 energy", "before restore"},
                                               {"6", "1003 energy", "before import"},
                                               {"7", "1002 energy", "before restore"}};
    for (const auto& [number, energy, kind] : kept) {
        EXPECT_NE(by_number[number].find(energy), std::string::npos) << list;
        EXPECT_NE(by_number[number].find(kind), std::string::npos) << list;
    }
    const std::string before_undo = SavedEnergy();
    ASSERT_EQ(Gorvath("--restore-backup 7"), 0);
    EXPECT_EQ(SavedEnergy(), "1002");
    ASSERT_EQ(Gorvath("--restore-backup 5"), 0) << "an undo can be undone too";
    EXPECT_EQ(SavedEnergy(), before_undo);
}

// A save tool asked about a save that does not exist says so and makes nothing: no folder, no
// empty save, no export of nothing. Only an import that reads whole makes the save.
TEST_F(GameRun, SaveToolsOnAMissingSaveCreateNothing) {
    ASSERT_EQ(Gorvath("--frames 90 --skip-tutorial"), 0);
    const fs::path good = dir_ / "good.txt";
    ASSERT_EQ(Gorvath("--export-save '" + good.string() + "'"), 0);
    std::ofstream(dir_ / "bad.txt") << "gorvath-save-1.AAAA.0000000000000000\n";
    const fs::path missing = dir_ / "nowhere" / "save.db";
    const fs::path out = dir_ / "out.txt";
    for (const std::string& tool :
         {"--export-save '" + out.string() + "'", std::string("--list-backups"),
          std::string("--restore-backup 1"),
          "--import-save '" + (dir_ / "bad.txt").string() + "'"}) {
        SCOPED_TRACE(tool);
        const GameRunResult run = Windowed(missing, tool);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(LinesWith(run.err, "no save at " + missing.string()), 1) << run.err;
        EXPECT_FALSE(fs::exists(missing.parent_path()));
        EXPECT_FALSE(fs::exists(out));
    }
    const GameRunResult run = Windowed(missing, "--import-save '" + good.string() + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(missing));
}

// An export that cannot be written whole (a full disk) leaves the earlier export as it was.
TEST_F(GameRun, AFailedExportKeepsThePreviousOne) {
    SmallDisk disk(256 << 10);
    if (!disk.ok()) GTEST_SKIP() << "mounting a small disk needs root";
    ASSERT_EQ(Gorvath("--frames 90 --skip-tutorial"), 0);
    const fs::path line = disk.path() / "export.txt";
    ASSERT_EQ(Gorvath("--export-save '" + line.string() + "'"), 0);
    const std::string before = ReadBytes(line);
    ASSERT_TRUE(before.starts_with("gorvath-save-1."));
    {
        // A player with an energy of 300 000 digits: the new line is far larger than the old.
        auto store = engine::OpenSqliteStore(dir_ / "save.db");
        Json player = Json::parse(store->GetString("PlayerData"));
        player["energy"] = "1" + std::string(300000, '0');
        store->SetString("PlayerData", player.dump());
    }
    disk.Fill();
    EXPECT_EQ(Gorvath("--export-save '" + line.string() + "'"), 2);
    EXPECT_TRUE(ReadBytes(line) == before) << "the earlier export was changed";
    disk.Empty();
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(disk.path())) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"export.txt"}) << "no half-written file is left";
}

// A SQLite database made by `sql` at `dir`/save.db, as another program would make it.
fs::path Database(const fs::path& dir, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open((dir / "save.db").c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return dir / "save.db";
}

// The stamp a save carries: PRAGMA application_id and user_version.
std::pair<int, int> Stamp(const fs::path& save) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(save.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    auto read = [db](const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        const int v = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        return v;
    };
    std::pair<int, int> stamp{read("PRAGMA application_id"), read("PRAGMA user_version")};
    sqlite3_close(db);
    return stamp;
}

// A new save is stamped as the game's; one written before the stamp (a kv table holding only
// the game's keys) is played on and stamped.
TEST_F(GameRun, SavesAreStampedAndAnOlderUnstampedSaveIsTaken) {
    ASSERT_EQ(Gorvath("--frames 60 --skip-tutorial"), 0);
    EXPECT_EQ(Stamp(dir_ / "save.db"), std::make_pair(0x47525654, 1));

    fs::create_directories(dir_ / "older");
    const fs::path older =
        Database(dir_ / "older",
                 "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
                 "INSERT INTO kv VALUES('PlayerData','{\"energy\":\"777\",\"Guide\":false}'),"
                 "('DailyData','{\"ANewPrice\":false}'),('Backup.day','2026-12-24'),"
                 "('Level.bad.list','[]')");
    const GameRunResult run = Windowed(older, "--headless --frames 60");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Stamp(older), std::make_pair(0x47525654, 1));
    auto store = engine::OpenSqliteStore(older);
    EXPECT_GE(std::stoll(Json::parse(store->GetString("PlayerData")).value("energy", "0")), 777);
}

// A "LastTime" of ten megabytes is not logged in full, and taps are not logged at all unless
// debug lines are asked for.
TEST_F(GameRun, TheLogStaysSmall) {
    {
        auto store = engine::OpenSqliteStore(dir_ / "save.db");
        store->SetString("LastTime", std::string(10 << 20, '9'));
    }
    ASSERT_EQ(Gorvath("--frames 90 --skip-tutorial --taps 3"), 0);
    const auto log = dir_ / "gorvath.log";
    EXPECT_LT(fs::file_size(log), 64u * 1024);
    EXPECT_EQ(LinesWith(ReadBytes(log), "点击增加"), 0);
}

// Saves the game cannot use: refused before the window opens with status 2 and one line naming
// the path and the reason, the same line in gorvath.log, the file left as it was.
struct RefusedSave {
    const char* name;
    std::function<fs::path(const fs::path& dir)> prepare;
    const char* reason;
};

void PrintTo(const RefusedSave& save, std::ostream* os) {
    *os << save.name;
}

class RefusedSaveRun : public ::testing::TestWithParam<RefusedSave> {};

TEST_P(RefusedSaveRun, ExitsWithTwoAndOneLineNamingPathAndReason) {
    const fs::path dir =
        fs::path(GORVATH_BINARY_DIR) / "test_app_out" / "Refused" / GetParam().name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path save = GetParam().prepare(dir);
    std::optional<std::string> before;
    if (fs::is_regular_file(save)) before = ReadBytes(save);

    const GameRunResult run = Windowed(save, "--frames 1");  // a save taken by mistake quits soon
    EXPECT_EQ(run.status, 2) << run.err;
    const std::string line = "cannot open the save " + save.string() + ": " + GetParam().reason;
    EXPECT_EQ(LinesWith(run.err, line), 1) << run.err;
    EXPECT_EQ(LinesWith(ReadBytes(dir / "gorvath.log"), line), 1);
    if (before) {
        EXPECT_EQ(ReadBytes(save), *before);
    }
    EXPECT_FALSE(fs::exists(save.string() + "-wal"));
}

INSTANTIATE_TEST_SUITE_P(
    Saves, RefusedSaveRun,
    ::testing::Values(
        RefusedSave{"TextFile",
                    [](const fs::path& d) {
                        std::ofstream(d / "save.db") << "my shopping list\n";
                        return d / "save.db";
                    },
                    "not a save of this game"},
        RefusedSave{"OtherProgramsKvTable",
                    [](const fs::path& d) {
                        return Database(d,
                                        "CREATE TABLE kv(name TEXT, data BLOB);"
                                        "CREATE TABLE log(t TEXT); INSERT INTO kv VALUES('a','b')");
                    },
                    "not a save of this game"},
        // A kv(key, value) table of another program, shaped like ours: its rows are not ours.
        RefusedSave{"OtherProgramsKeyValueTable",
                    [](const fs::path& d) {
                        return Database(
                            d,
                            "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL,"
                            " value TEXT NOT NULL);"
                            "INSERT INTO kv VALUES('theme','dark'),('PlayerData','{}')");
                    },
                    "not a save of this game"},
        RefusedSave{"OtherProgramsEmptyDatabase",
                    [](const fs::path& d) { return Database(d, "PRAGMA application_id=1234"); },
                    "not a save of this game"},
        RefusedSave{"Folder",
                    [](const fs::path& d) {
                        fs::create_directories(d / "save.db");
                        return d / "save.db";
                    },
                    "not a save of this game"},
        RefusedSave{"Truncated",
                    [](const fs::path& d) {
                        {
                            auto store = engine::OpenSqliteStore(d / "save.db");
                            for (int i = 0; i < 200; ++i)
                                store->SetString(std::string("k").append(std::to_string(i)),
                                                 std::string(1000, 'k'));
                        }
                        fs::resize_file(d / "save.db", fs::file_size(d / "save.db") / 2);
                        return d / "save.db";
                    },
                    "damaged; a copy is kept at "}),
    [](const auto& info) { return std::string(info.param.name); });

// Every start on a damaged save is refused, but a given damaged file is copied aside once, and
// only the last few copies are kept.
TEST(DamagedSaveRun, IsCopiedOnceAndAFewCopiesAreKept) {
    const fs::path dir = fs::path(GORVATH_BINARY_DIR) / "test_app_out" / "DamagedCopies";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path save = dir / "save.db";
    auto copies = [&] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir))
            n += e.path().filename().string().starts_with("save.db.damaged.") &&
                 !e.path().filename().string().ends_with("-wal");
        return n;
    };
    auto damage = [&](int seed) {
        fs::remove(save);
        {
            auto store = engine::OpenSqliteStore(save);
            for (int i = 0; i < 200; ++i)
                store->SetString(std::string("k").append(std::to_string(i)),
                                 std::string(1000, 'a' + seed));
        }
        fs::resize_file(save, fs::file_size(save) / 2);
    };
    damage(0);
    for (int start = 0; start < 3; ++start) {
        const GameRunResult run = Windowed(save);
        ASSERT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(LinesWith(run.err, "damaged; a copy is kept at "), 1) << run.err;
    }
    EXPECT_EQ(copies(), 1) << "the same damaged file three times";
    for (int seed = 1; seed < 6; ++seed) {
        damage(seed);
        ASSERT_EQ(Windowed(save).status, 2);
    }
    EXPECT_EQ(copies(), 3);
}

// A second game on a save in use, and a save on a disk mounted read-only (root only).
TEST(SaveRefused, InUseAndReadOnlyNameTheTrueReason) {
    const fs::path dir = fs::path(GORVATH_BINARY_DIR) / "test_app_out" / "InUse";
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        auto first = engine::OpenSqliteStore(dir / "save.db");
        const GameRunResult run = Windowed(dir / "save.db");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(LinesWith(run.err, "in use by another running game"), 1) << run.err;
    }
    SmallDisk disk(1 << 20);
    if (!disk.ok()) GTEST_SKIP() << "a read-only disk needs root";
    engine::OpenSqliteStore(disk.path() / "save.db")->SetString("PlayerData", "{}");
    ASSERT_TRUE(disk.SetReadOnly(true));
    const GameRunResult run = Windowed(disk.path() / "save.db");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(LinesWith(run.err, "save.db: read-only"), 1) << run.err;
    disk.SetReadOnly(false);
}

// A game started on a full disk plays on (its first save fails, it does not stop), and
// quitting says it could not save and keeps the last whole save.
TEST(FullDiskRun, PlaysOnAndQuitsCleanlyKeepingTheLastWholeSave) {
    SmallDisk disk(1 << 20);
    if (!disk.ok()) GTEST_SKIP() << "mounting a small disk needs root";
    const fs::path save = disk.path() / "save.db";
    {
        auto store = engine::OpenSqliteStore(save);
        store->SetString("PlayerData", R"({"energy":"500","Guide":false})");
        // Today's login reward is taken, so the taps reach the crystal.
        store->SetString("DailyData", R"({"ANewPrice":false})");
        store->SetString("LastTime", engine::StoredTimeText(engine::Wall().Now()));
    }
    disk.Fill();
    const GameRunResult run = Windowed(save, "--headless --frames 150 --taps 3");
    EXPECT_EQ(run.status, 1) << "not killed by a signal: " << run.err;
    EXPECT_EQ(LinesWith(run.err, "save failed"), 1) << run.err;
    EXPECT_GE(LinesWith(run.err, "the disk is full"), 2) << "the first failure and the quit";
    EXPECT_EQ(LinesWith(run.err, "quitting without saving"), 1);
    EXPECT_EQ(LinesWith(run.err, "点击增加"), 3) << "the taps still count";
    disk.Empty();
    auto store = engine::OpenSqliteStore(save);
    EXPECT_EQ(nlohmann::json::parse(store->GetString("PlayerData")).value("energy", ""), "500");
}

}  // namespace
