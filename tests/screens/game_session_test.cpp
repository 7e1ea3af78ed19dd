// A whole run as a player starts it: gate, start scene, game; taps; quit; and a second run on
// the same save file.
#include "screens/game_session.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <variant>

#include "core/game_data_manager.h"
#include "core/game_manager.h"
#include "core/long_long.h"
#include "core/save_backups.h"
#include "engine/asset_paths.h"
#include "engine/kv_store.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/wall_clock.h"
#include "engine/world.h"
#include "framework/base.h"
#include "framework/scene_mgr.h"
#include "platform/platform_host.h"
#include "platform/scripted_bridge.h"
#include "platform/session_scope.h"
#include "screens/top_panel.h"
#include "tests/fixtures/small_disk.h"

namespace {

class Session : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::SetAssetsRoot(GORVATH_ASSETS_DIR);
        dir = std::filesystem::temp_directory_path() /
              ("gorvath_session_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        options.save = dir / "save.db";
        options.skip_tutorial = true;
    }
    void TearDown() override {
        scope.End();
        std::filesystem::remove_all(dir);
    }

    // Frames of a 30 fps window until the game scene answers taps; the frames it took.
    int RunUntilInteractive(GameSession& s) {
        for (int frame = 1; frame <= 300; ++frame) {
            s.Frame(1.0 / 30);
            if (s.interactive()) return frame;
        }
        return -1;
    }
    // The day's login reward covers the main screen until the player takes it.
    void TakeLoginReward(GameSession& s) {
        for (const char* path : {"Canvas/Mid/DailyPrice/BK/Normal_Button",
                                 "Canvas/Top/AwardPanel/Kuang/Comfirm_Button"}) {
            engine::GameObject* o = s.world().Find(path);
            ASSERT_TRUE(o && o->activeInHierarchy()) << path;
            const engine::RectF r = o->placement().DrawRect();
            s.world().input().Press(r.x + r.w / 2, r.y + r.h / 2);
            s.world().input().Release(r.x + r.w / 2, r.y + r.h / 2);
            for (int i = 0; i < 10; ++i) s.Frame(1.0 / 30);
        }
    }
    std::string& Energy() { return GameDataManager::GetInstance()._playerdata.energy; }

    SessionScope scope;
    std::filesystem::path dir;
    GameSessionOptions options;
};

TEST_F(Session, StartsThroughGateAndStartSceneIntoTheGame) {
    GameSession s(options);
    EXPECT_FALSE(s.TapCrystal()) << "nothing to tap before the game scene";
    const int frames = RunUntilInteractive(s);
    ASSERT_GT(frames, 30) << "the start scene holds its bar for a second";
    ASSERT_LT(frames, 120);
    EXPECT_EQ(SceneMgr::ActiveSceneName(), "Game");
    ASSERT_NE(GameManager::intance, nullptr);
    EXPECT_TRUE(GameManager::intance->ticking()) << "a skipped tutorial lets the tick run";
    EXPECT_TRUE(s.secondsToInteractive().has_value());
}

TEST_F(Session, TapsMadeJustBeforeQuittingAreThereOnTheNextStart) {
    std::string saved;
    {
        GameSession s(options);
        ASSERT_GT(RunUntilInteractive(s), 0);
        for (int i = 0; i < 40; ++i) s.Frame(1.0 / 30);  // a tick or so
        TakeLoginReward(s);
        Energy() = "700";
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(s.TapCrystal());
            s.Frame(1.0 / 30);
        }
        saved = Energy();
        ASSERT_TRUE(LongLong::Comepara(saved, "701")) << saved;
        s.Quit();
    }
    scope.Restart();
    GameSession again(options);
    ASSERT_GT(RunUntilInteractive(again), 0);
    // The new start's first tick pays one second of production on top.
    EXPECT_EQ(Energy(), LongLong::Plus(saved, GameManager::intance->Produce()));
    EXPECT_TRUE(std::filesystem::exists(dir / "save.db"));
}

// The save lives on a small real disk that fills while the game runs and empties again: the game
// goes on, taps count, and the file ends with the energy the player had when quitting.
TEST_F(Session, ADiskThatFillsAndEmptiesLosesNothing) {
    SmallDisk disk(2 << 20);
    if (!disk.ok()) GTEST_SKIP() << disk.WhyNot();
    options.save = disk.path() / "save.db";
    std::string energy;
    {
        GameSession s(options);
        ASSERT_GT(RunUntilInteractive(s), 0);
        TakeLoginReward(s);
        for (int i = 0; i < 40; ++i) s.Frame(1.0 / 30);
        disk.Fill();
        Energy() = "1000";
        for (int i = 0; i < 90; ++i) {
            if (i % 10 == 0) {
                ASSERT_TRUE(s.TapCrystal());
            }
            s.Frame(1.0 / 30);
        }
        ASSERT_TRUE(GameManager::intance->ticking());
        EXPECT_TRUE(GameManager::intance->saves().failing());
        ASSERT_TRUE(LongLong::Comepara(Energy(), "1008")) << Energy();
        disk.Empty();
        for (int i = 0; i < 45; ++i) s.Frame(1.0 / 30);
        EXPECT_FALSE(GameManager::intance->saves().failing());
        energy = Energy();
        EXPECT_TRUE(s.Quit());
    }
    auto store = engine::OpenSqliteStore(options.save);
    Player saved;
    FromJson(store->GetString("PlayerData"), saved);
    EXPECT_EQ(saved.energy, energy);
}

// Both analytics services start with the game: Umeng through the ad bridge, AppsFlyer through
// its own manager in the first scene.
TEST_F(Session, BothAnalyticsServicesStart) {
    {
        GameSession s(options);
        ASSERT_GT(RunUntilInteractive(s), 0);
    }
    std::ifstream in(dir / "events.jsonl");
    int umeng = 0, appsflyer = 0;
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        if (!j.contains("start")) continue;
        umeng += j["service"] == "umeng";
        appsflyer += j["service"] == "appsflyer";
    }
    EXPECT_EQ(umeng, 1);
    EXPECT_EQ(appsflyer, 1);
}

// A player without ads gets no interstitial when idle; one with ads does.
TEST_F(Session, APlayerWithoutAdsGetsNoInterstitial) {
    for (const bool no_ads : {true, false}) {
        SCOPED_TRACE(no_ads ? "no ads" : "ads");
        {
            auto store = engine::OpenSqliteStore(options.save);
            Player player;
            player.Guide = false;
            player.Noads = no_ads;
            store->SetString("PlayerData", ToJson(player));
        }
        GameSession s(options);
        ASSERT_GT(RunUntilInteractive(s), 0);
        // Taken first (the first run took it for the day): no interstitial comes over it.
        if (engine::GameObject* login = s.world().Find("Canvas/Mid/DailyPrice");
            login && login->activeInHierarchy())
            TakeLoginReward(s);
        for (int i = 0; i < 50 * 30; ++i) s.Frame(1.0 / 30);  // idle past the interstitial's wait
        EXPECT_EQ(s.bridge().CallsTo("CreateInterstitial").empty(), no_ads);
        s.Quit();
    }
}

// An ad notice (a failed video) shows on the layer above the dialogs' own, not over them.
TEST_F(Session, AdNoticesShowOnTheirOwnLayer) {
    GameSession s(options);
    ASSERT_GT(RunUntilInteractive(s), 0);
    ASSERT_NE(PlatformHost::Get().game, nullptr);
    PlatformHost::Get().game->Reminder("No ads available now, try again later");
    s.Frame(1.0 / 30);
    engine::GameObject* layer = s.world().Find("Canvas/SecondConmend");
    ASSERT_NE(layer, nullptr);
    bool shown = false;
    for (size_t i = 0; i < layer->childCount(); ++i)
        shown = shown || (layer->GetChild(i)->name() == "Prefabs/Reminder" &&
                          layer->GetChild(i)->activeInHierarchy());
    EXPECT_TRUE(shown);
}

TEST_F(Session, ATapInTheStartedGameShowsItsFloatingNumberOnTheTopLayer) {
    GameSession s(options);
    ASSERT_GT(RunUntilInteractive(s), 0);
    ASSERT_TRUE(s.TapCrystal());
    s.Frame(1.0 / 30);
    engine::GameObject* layer = s.world().Find("Canvas/Top");
    ASSERT_NE(layer, nullptr);
    int shown = 0;
    for (size_t i = 0; i < layer->childCount(); ++i) {
        engine::GameObject* o = layer->GetChild(i);
        if (o->name() == "Prefabs/Click (2)" && o->activeInHierarchy()) ++shown;
    }
    EXPECT_EQ(shown, 1);
    // ...and it is drawn, not only present in the tree.
    const engine::DrawList list = s.world().CollectDrawList();
    int drawn = 0;
    for (const auto& cmd : list.commands) {
        if (const auto* t = std::get_if<engine::DrawText>(&cmd); t && t->text.rfind("+", 0) == 0) {
            if (t->color.a > 0.5f) ++drawn;
        }
    }
    EXPECT_GE(drawn, 2);  // the top bar's tap label and the floating number
}

TEST_F(Session, AFreshSaveWithoutTheSkipWaitsForTheTutorial) {
    options.skip_tutorial = false;
    GameSession s(options);
    ASSERT_GT(RunUntilInteractive(s), 0);
    ASSERT_NE(GameManager::intance, nullptr);
    EXPECT_FALSE(GameManager::intance->ticking());
}

}  // namespace

namespace {

TEST_F(Session, TheTapHintShowsOnTheCrystalAfterIdlingAndGoesWithTheNextTap) {
    GameSession s(options);
    ASSERT_GT(RunUntilInteractive(s), 0);
    ASSERT_TRUE(s.TapCrystal());
    for (int i = 0; i < 17 * 30; ++i) s.Frame(1.0 / 30);  // past the 15-second idle timer
    ASSERT_NE(s.topBar(), nullptr);
    engine::GameObject* hint = s.topBar()->gameObject().Find("Click/Zhiyin");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->activeInHierarchy());
    ASSERT_TRUE(s.TapCrystal());
    s.Frame(1.0 / 30);
    EXPECT_FALSE(hint->activeInHierarchy());
}

}  // namespace

namespace {

// The texts of the toasts on show on the "system" layer.
std::vector<std::string> SystemToasts(GameSession& s) {
    std::vector<std::string> out;
    engine::GameObject* layer = s.world().Find("Canvas/System");
    for (size_t i = 0; layer && i < layer->childCount(); ++i) {
        engine::GameObject* o = layer->GetChild(i);
        if (o->name() != "Prefabs/Reminder" || !o->activeInHierarchy()) continue;
        if (engine::GameObject* t = o->Find("Text"))
            if (auto* label = t->GetComponent<engine::Text>()) out.push_back(label->text);
    }
    return out;
}

// A part-level record cut in half is taken from the newest backup in which it reads, or from
// the defaults when none does; the player is told so once, in their language, by a toast on the
// main screen, and the damaged text is kept.
TEST_F(Session, ADamagedRecordIsRestoredFromTheNewestBackupThatReadsAndThePlayerIsTold) {
    struct Case {
        const char* what;
        _Language language;
        std::vector<int> backups;  // part 0's level in each day's copy, oldest first; 0: damaged
        int level;                 // part 0's level afterwards
        const char* told;
    };
    const Case cases[] = {
        {"English, yesterday's copy",
         _Language::english,
         {77},
         77,
         "Part levels restored\r\nfrom backup of 2026-12-31 09:00"},
        {"Chinese, yesterday's copy",
         _Language::chinese,
         {77},
         77,
         "部件等级已从备份恢复\r\n备份时间 2026-12-31 09:00"},
        {"the newest copy is damaged too",
         _Language::english,
         {55, 0},
         55,
         "Part levels restored\r\nfrom backup of 2026-12-30 09:00"},
        {"English, no copy",
         _Language::english,
         {},
         0,
         "Part levels could not be read\r\nand start again (no backup)"},
        {"Chinese, no copy",
         _Language::chinese,
         {},
         0,
         "部件等级已损坏\r\n没有可用的备份,已重新开始"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir);
        std::string damaged;
        {
            auto store = engine::OpenSqliteStore(options.save);
            Player player;
            player.Guide = false;
            player.Language = c.language;
            store->SetString("PlayerData", ToJson(player));
            DailyData daily;
            daily.ANewPrice = false;
            store->SetString("DailyData", ToJson(daily));
            store->SetString("LastTime", engine::StoredTimeText(engine::Wall().Now()));
            LevelList levels;
            const std::string good_levels = ToJson(levels);
            damaged = good_levels.substr(0, good_levels.size() / 2);
            for (size_t day = 0; day < c.backups.size(); ++day) {
                levels.data[0] = c.backups[day];
                store->SetString("Level", c.backups[day] ? ToJson(levels) : damaged);
                const int date = 31 - static_cast<int>(c.backups.size() - 1 - day);
                KeepDailyBackup(
                    *store, engine::ManualWallClock(engine::CivilTime{2026, 12, date, 9}).Now());
            }
            store->SetString("Level", damaged);
        }
        {
            GameSession s(options);
            ASSERT_GT(RunUntilInteractive(s), 0);
            const auto toasts = SystemToasts(s);
            EXPECT_EQ(std::count(toasts.begin(), toasts.end(), c.told), 1)
                << ::testing::PrintToString(toasts);
            EXPECT_EQ(GameDataManager::GetInstance()._level.data[0], c.level);
            s.Quit();
        }
        scope.Restart();
        {
            GameSession s(options);
            ASSERT_GT(RunUntilInteractive(s), 0);
            EXPECT_TRUE(SystemToasts(s).empty()) << "told once";
            EXPECT_EQ(GameDataManager::GetInstance()._level.data[0], c.level);
            s.Quit();
        }
        scope.Restart();
        auto store = engine::OpenSqliteStore(options.save);
        const auto kept = nlohmann::json::parse(store->GetString("Level.bad.list", "[]"));
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(store->GetString(kept[0].get<std::string>()), damaged);
    }
}

}  // namespace
