// The saves page of the settings dialog in the real game scene, played by taps: an export put on
// the clipboard (and in a file) imports on a new save as the same game, a damaged line changes
// nothing, a backup comes back only once confirmed, and cancelling changes nothing. A replaced
// game is loaded again from its records, as a restart would.
#include "screens/save_panel.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "core/records.h"
#include "core/save_backups.h"
#include "core/tools.h"
#include "engine/input.h"
#include "engine/kv_store.h"
#include "screens/key_map.h"
#include "tests/screens/screen_scene.h"

namespace {

const std::string kPage = "Canvas/Mid/SavePanel";
const std::string kAsk = kPage + "/Ask";
constexpr const char* kEnergyText = "Canvas/Bot/MainScreen/TopPanel/TopBar/EnergyPanel/Text_energy";
// The records a game is made of (the time of its last save aside).
constexpr const char* kRecords[] = {"PlayerData", "Level",    "LockList",
                                    "DailyData",  "Settings", "Statistics"};

// A clipboard of the test's own; `polls` lets a read take frames, as a browser's does.
struct Clipboard : PlatformDevice {
    std::string text;
    std::filesystem::path folder;
    int polls = 0;
    std::optional<std::string> asked;
    int waits = 0;

    void CopyToClipboard(std::string_view t) override { text = std::string(t); }
    void RequestClipboard() override {
        asked = text;
        waits = polls;
    }
    std::optional<std::string> TakeClipboard() override {
        if (waits > 0) {
            --waits;
            return std::nullopt;
        }
        return std::exchange(asked, std::nullopt);
    }
    std::filesystem::path ExportFolder() const override { return folder; }
};

class SavesPage : public ScreenScene {
  protected:
    void SetUp() override {
        ScreenScene::SetUp();
        PlayNewGame();
    }
    void TearDown() override {
        PlatformHost::Get().device = nullptr;
        if (!clipboard.folder.empty()) std::filesystem::remove_all(clipboard.folder);
        ScreenScene::TearDown();
    }
    // A first launch on a fresh save, the login reward taken, the game clock's ticks held so
    // that the records move only by what the test does.
    void PlayNewGame() {
        Start();
        SkipLoginReward();
        StopTicks();
        PlatformHost::Get().device = &clipboard;
    }
    // Another machine: a new process on a new save.
    void NewMachine() {
        subscriptions.clear();
        session.Restart();
        world.reset();
        world = std::make_unique<engine::World>();
        Boot();
        PlayNewGame();
    }
    void OpenPage() {
        TapOn("Canvas/Bot/MainScreen/TopPanel/TopBar/Setting_Button");
        Settle();
        TapOn("Canvas/Mid/SettingPanel/Kuang/Saves");
        Settle();
        ASSERT_TRUE(Shown(kPage));
    }
    void Press(const std::string& path) {
        ASSERT_TRUE(Shown(kPage + "/" + path)) << path;
        TapOn(kPage + "/" + path);
    }
    // The game scene, loaded again at the end of the frame of "Replace", sets itself up on the
    // new records and plays on (its first tick pays the production and saves).
    void LetTheGameStart() {
        Frame();
        Frame();
        StopTicks();
    }
    // The energy of the game now: the records put in place and at most a few seconds of play.
    void ExpectEnergyNear(int64_t energy) {
        const int64_t now = std::stoll(player().energy);
        EXPECT_GE(now, energy);
        EXPECT_LT(now, energy + 100);
        EXPECT_EQ(TextOf(kEnergyText), Tools::NumberToStr(player().energy, NumberNotation()));
    }
    std::map<std::string, std::string> Records() const {
        std::map<std::string, std::string> out;
        for (const char* key : kRecords) out[key] = store->GetString(key, "<none>");
        return out;
    }
    std::string Status() { return TextOf(kPage + "/Kuang/Status"); }
    // The day's backup, as if its first save had been this game with `energy`.
    void KeepBackupOf(const std::string& energy) {
        player().energy = energy;
        GameDataManager::GetInstance().SaveByPlayerfres();
        store->DeleteKey("Backup.day");
        store->DeleteKey("Backup.daily.1");
        KeepDailyBackup(*store, wall->Now());
    }

    Clipboard clipboard;
};

TEST_F(SavesPage, AnExportImportedOnANewSaveIsTheSameGame) {
    clipboard.folder =
        std::filesystem::temp_directory_path() / ("gorvath_saves_" + std::to_string(::getpid()));
    std::filesystem::create_directories(clipboard.folder);
    player().energy = "123456789";
    player().diamond = 77;
    player().RoboBuy[1] = true;
    GameDataManager::GetInstance()._level.data[0] = 5;
    GameDataManager::GetInstance()._settings.NumberNotation = 1;
    // No backup yet today: the export's save keeps the day's first, and the list shows it.
    store->DeleteKey("Backup.day");
    store->DeleteKey("Backup.daily.1");
    OpenPage();
    EXPECT_TRUE(Shown(kPage + "/Kuang/None"));
    Press("Kuang/Export");
    EXPECT_FALSE(Shown(kPage + "/Kuang/None"));
    EXPECT_TRUE(Shown(kPage + "/Kuang/Row1"));
    const std::string line = clipboard.text;
    ASSERT_TRUE(line.starts_with("gorvath-save-1.")) << line;
    const std::map<std::string, std::string> exported = Records();
    EXPECT_NE(exported.at("PlayerData").find("123456789"), std::string::npos)
        << "the game as it is this moment, not as the last tick saved it";
    const std::filesystem::path file = clipboard.folder / ExportFileName(wall->Now());
    std::ifstream in(file);
    std::string written;
    ASSERT_TRUE(std::getline(in, written)) << file;
    EXPECT_EQ(written, line);
    EXPECT_NE(Status().find(file.string()), std::string::npos) << Status();

    NewMachine();
    const std::string fresh = player().energy;
    clipboard.text = line;
    OpenPage();
    Press("Kuang/Import");
    ASSERT_TRUE(Shown(kAsk));
    EXPECT_EQ(TextOf(kAsk + "/Box/Question"), "Import this save?");
    EXPECT_EQ(TextOf(kAsk + "/Box/Labels"), "Energy\r\nMechas\r\nGems\r\nWritten");
    EXPECT_EQ(TextOf(kAsk + "/Box/Values"), Tools::NumberToStr("123456789", NumberNotation()) +
                                                "\r\n2\r\n77\r\n2026-03-10 12:00");
    EXPECT_EQ(Records().at("PlayerData").find("123456789"), std::string::npos)
        << "nothing is replaced before the player confirms";
    const GameManager* before = GameManager::intance;
    Press("Ask/Box/Replace");
    EXPECT_EQ(Records(), exported);

    LetTheGameStart();
    EXPECT_NE(GameManager::intance, before) << "the game scene is loaded again";
    EXPECT_FALSE(Shown(kPage));
    ExpectEnergyNear(123456789);
    EXPECT_EQ(GameDataManager::GetInstance()._level.data[0], 5);
    EXPECT_EQ(player().diamond, 77);
    EXPECT_EQ(GameDataManager::GetInstance()._settings.NumberNotation, 1);
    EXPECT_EQ(player().multiplying, 1) << "the purchase multiplier starts at X1, as on a start";
    EXPECT_TRUE(Has(reminders, "system:Save imported"));
    const auto kept = ListBackups(*store);
    const auto replaced = std::find_if(
        kept.begin(), kept.end(), [](const BackupInfo& b) { return b.kind == "before import"; });
    ASSERT_NE(replaced, kept.end());
    EXPECT_EQ(replaced->energy, fresh) << "the replaced game, as it stood";
    EXPECT_EQ(log->Count(engine::LogLevel::Error), load_errors);
}

TEST_F(SavesPage, ADamagedLineChangesNothing) {
    player().energy = "4242";
    OpenPage();
    Press("Kuang/Export");
    const std::string good = clipboard.text;
    std::string flipped = good;
    flipped[30] = flipped[30] == 'A' ? 'B' : 'A';
    struct Case {
        const char* what;
        std::string line;
        _Language language;
        const char* says;
    };
    const Case cases[] = {
        {"a character changed", flipped, _Language::english, "checksum does not match"},
        {"cut short", good.substr(0, good.size() / 2), _Language::english, "damaged"},
        {"another text", "hello", _Language::english, "not an exported save"},
        {"an empty clipboard", "", _Language::english, "not an exported save"},
        {"in Chinese", flipped, _Language::chinese, "存档没有改动"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player().Language = c.language;
        const auto before = store->values;
        const GameManager* game = GameManager::intance;
        clipboard.text = c.line;
        Press("Kuang/Import");
        Advance(1);
        EXPECT_FALSE(Shown(kAsk));
        EXPECT_NE(Status().find(c.says), std::string::npos) << Status();
        EXPECT_EQ(store->values, before);
        EXPECT_EQ(GameManager::intance, game);
    }
}

TEST_F(SavesPage, ABackupIsRestoredOnceConfirmed) {
    KeepBackupOf("5000");
    player().energy = "99";
    OpenPage();
    EXPECT_EQ(TextOf(kPage + "/Kuang/Row1/When"), "2026-03-10 12:00");
    EXPECT_EQ(TextOf(kPage + "/Kuang/Row1/Energy"),
              "Daily backup · Energy " + Tools::NumberToStr("5000", NumberNotation()));
    EXPECT_FALSE(Shown(kPage + "/Kuang/Row2"));
    EXPECT_FALSE(Shown(kPage + "/Kuang/None"));

    Press("Kuang/Row1/Restore");
    ASSERT_TRUE(Shown(kAsk));
    EXPECT_EQ(TextOf(kAsk + "/Box/Question"), "Restore this backup?");
    EXPECT_TRUE(TextOf(kAsk + "/Box/Labels").ends_with("Taken"));
    EXPECT_TRUE(TextOf(kAsk + "/Box/Values").ends_with("2026-03-10 12:00"));
    Press("Ask/Box/Replace");
    EXPECT_NE(store->GetString("PlayerData", "").find("\"energy\":\"5000\""), std::string::npos);
    LetTheGameStart();
    ExpectEnergyNear(5000);
    EXPECT_TRUE(Has(reminders, "system:Backup restored"));
    // The game it replaced is the newest backup "before restore", listed on the page.
    OpenPage();
    EXPECT_EQ(TextOf(kPage + "/Kuang/Row2/Energy"),
              "Before a restore · Energy " + Tools::NumberToStr("99", NumberNotation()));
    EXPECT_EQ(log->Count(engine::LogLevel::Error), load_errors);
}

TEST_F(SavesPage, CancelChangesNothing) {
    KeepBackupOf("5000");
    OpenPage();
    Press("Kuang/Export");
    player().energy = "321";
    GameDataManager::GetInstance().SaveByPlayerfres();
    struct Case {
        const char* ask;
        bool escape;  // the desktop's Escape instead of a tap on "Cancel"
    };
    const Case cases[] = {
        {"Kuang/Import", false}, {"Kuang/Row1/Restore", false}, {"Kuang/Import", true}};
    KeyMap keys;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ask) + (c.escape ? " then Escape" : " then Cancel"));
        const auto before = store->values;
        const GameManager* game = GameManager::intance;
        Press(c.ask);
        ASSERT_TRUE(Shown(kAsk));
        if (c.escape) {
            world->input().PressKey(engine::Key::Escape, false);
            keys.Apply(*world);
            Frame();
        } else {
            Press("Ask/Box/Cancel_Button");
        }
        Advance(1);
        EXPECT_FALSE(Shown(kAsk));
        EXPECT_TRUE(Shown(kPage));
        EXPECT_EQ(store->values, before);
        EXPECT_EQ(GameManager::intance, game);
        EXPECT_EQ(player().energy, "321");
    }
}

// A disk that fills up when told: every flush refused, the changes kept pending.
struct FillingDisk : MapStore {
    bool full = false;
    void Flush() override {
        if (full) throw engine::StoreError("the disk is full", engine::StoreProblem::DiskFull);
    }
};

// The game must save the game it replaces first; when it cannot, nothing is replaced.
TEST_F(SavesPage, NothingIsReplacedWhileTheSaveCannotBeWritten) {
    MapStore other;
    Player p;
    p.energy = "777777";
    p.Guide = false;
    other.SetString("PlayerData", ToJson(p));
    clipboard.text = ExportSave(other);
    game().OnQuit();
    auto disk = std::make_unique<FillingDisk>();
    disk->values = store->values;
    FillingDisk* saves = disk.get();
    subscriptions.clear();
    session.Restart();
    world.reset();
    world = std::make_unique<engine::World>();
    UseSave(std::move(disk));
    Connect();
    PlayNewGame();
    const std::string played = player().energy;

    OpenPage();
    Press("Kuang/Import");
    saves->full = true;
    const GameManager* game = GameManager::intance;
    Press("Ask/Box/Replace");
    Advance(1);
    EXPECT_EQ(Status(), "The save cannot be written now. Nothing changed.");
    EXPECT_EQ(GameManager::intance, game);
    EXPECT_EQ(player().energy, played);
    EXPECT_EQ(store->GetString("PlayerData", "").find("777777"), std::string::npos);
    EXPECT_FALSE(store->HasKey("Backup.undo.1"));
}

// A browser reads its clipboard in the background: the page waits for the text, then asks.
TEST_F(SavesPage, AClipboardThatAnswersLaterIsWaitedFor) {
    OpenPage();
    Press("Kuang/Export");
    clipboard.polls = 3;
    Press("Kuang/Import");
    EXPECT_FALSE(Shown(kAsk));
    EXPECT_EQ(Status(), "Reading the clipboard...");
    Frame();
    Frame();
    Frame();
    EXPECT_TRUE(Shown(kAsk));
}

}  // namespace
