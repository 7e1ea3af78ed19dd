#include "core/game_data_manager.h"

#include <string>

#include <nlohmann/json.hpp>

#include "core/record_ranges.h"
#include "core/tables.h"
#include "engine/kv_store.h"
#include "engine/log.h"
#include "engine/wall_clock.h"

namespace {

constexpr std::string_view kPlayerKey = "PlayerData";
constexpr std::string_view kLevelKey = "Level";
constexpr std::string_view kLockKey = "LockList";
constexpr std::string_view kDailyKey = "DailyData";
constexpr std::string_view kSettingsKey = "Settings";
constexpr std::string_view kStatisticsKey = "Statistics";

// Copies of bad texts kept per key; an older one goes when a new one comes.
constexpr size_t kBadCopiesKept = 3;

// Keeps a saved text that did not read cleanly, so nothing the player had is lost for good.
// "<key>.bad.list" names the copies, oldest first: a text equal to the last copy is not copied
// again (a bad player record stays as it is while the tutorial saves nothing).
std::string KeepBadText(engine::KeyValueStore& store, std::string_view key, std::string_view text) {
    const std::string list_key = std::string(key) + ".bad.list";
    nlohmann::json list = nlohmann::json::parse(store.GetString(list_key, "[]"), nullptr, false);
    if (!list.is_array()) list = nlohmann::json::array();
    if (!list.empty() && list.back().is_string()) {
        const std::string last = list.back().get<std::string>();
        if (store.HasKey(last) && store.GetString(last) == text) return last;
    }
    std::string backup = std::string(key) + ".bad." + std::to_string(engine::Wall().UtcTicksNow());
    std::string chosen = backup;
    for (int n = 1; store.HasKey(chosen); ++n) chosen = backup + "." + std::to_string(n);
    store.SetString(chosen, text);
    list.push_back(chosen);
    while (list.size() > kBadCopiesKept) {
        if (list.front().is_string()) store.DeleteKey(list.front().get<std::string>());
        list.erase(list.begin());
    }
    store.SetString(list_key, list.dump());
    try {
        store.Flush();
    } catch (const engine::StoreError& e) {
        // The copy stays pending in the store and reaches the disk with the next save.
        engine::Debug::LogWarning(e.what());
    }
    return chosen;
}

void Repair(Player& r, ReadReport& report) {
    RepairRanges(r, report);
}
void Repair(LevelList& r, ReadReport& report) {
    RepairRanges(r, report, &GameDataMgr::GetInstance());
}
void Repair(LockList&, ReadReport&) {}
void Repair(DailyData& r, ReadReport& report) {
    RepairRanges(r, report);
}
void Repair(Settings& r, ReadReport& report) {
    RepairRanges(r, report);
}
void Repair(Statistics& r, ReadReport& report) {
    RepairRanges(r, report);
}

// A few lines of one kind per record, then how many more: a record of 140 parts at an
// impossible level is not 140 lines.
void LogSome(engine::LogLevel level, const std::string& head, const std::vector<std::string>& lines,
             const std::string& tail) {
    constexpr size_t kShown = 8;
    for (size_t i = 0; i < lines.size() && i < kShown; ++i)
        engine::Debug::Write(level, head + lines[i] + tail);
    if (lines.size() > kShown)
        engine::Debug::Write(
            level, head + "and " + std::to_string(lines.size() - kShown) + " more" + tail);
}

}  // namespace

GameDataManager::GameDataManager()
    : new_day_(EventCenter::GetInstance().Subscribe(
          "ANewDay", [this](const std::any& info) { NewDaydata(info); })) {}

template <typename Rec>
void GameDataManager::Load(std::string_view key, Rec& record, bool always_saved) {
    auto& store = engine::Prefs();
    if (!store.HasKey(key)) {
        // The settings and the statistics came later: a save from before has neither.
        if (always_saved) engine::Debug::LogWarning("没有读取到数据");
        record = Rec{};
        return;
    }
    const std::string text = store.GetString(key);
    Rec loaded;
    ReadReport report = FromJson(text, loaded);
    if (report.unreadable) {
        // Nothing of it can be used: the newest backup that reads stands in for it, and what
        // is used is written back, so the player is told once and the next save keeps it.
        RecordRestore restore{std::string(key), {}};
        auto reads = [](std::string_view t) {
            Rec r;
            return !FromJson(t, r).unreadable;
        };
        const auto backup = RecordFromBackups(store, key, reads, restore.taken);
        if (backup) FromJson(*backup, loaded);
        store.SetString(key, backup ? *backup : ToJson(loaded));
        restored.push_back(std::move(restore));
        engine::Debug::LogError("读取存档 " + std::string(key) + " 出错, " +
                                (backup ? "已从备份恢复 (" + restored.back().taken + ")"
                                        : std::string("没有可用的备份")) +
                                " (原文保存在 " + KeepBadText(store, key, text) + ")");
        Repair(loaded, report);
        record = std::move(loaded);
        return;
    }
    Repair(loaded, report);
    if (!report.clean()) {
        const std::string tail = " (原文保存在 " + KeepBadText(store, key, text) + ")";
        LogSome(engine::LogLevel::Error, "读取存档 " + std::string(key) + " 出错: ", report.errors,
                tail);
        LogSome(engine::LogLevel::Warning, "读取存档 " + std::string(key) + ": ", report.warnings,
                tail);
    }
    record = std::move(loaded);
}

void GameDataManager::LoadByPlayerfres() {
    restored.clear();
    Load(kPlayerKey, _playerdata);
    Load(kLevelKey, _level);
    Load(kLockKey, lockList);
    Load(kDailyKey, _dailyData);
    Load(kSettingsKey, _settings, false);
    Load(kStatisticsKey, _statistics, false);
}

template <typename Rec>
const std::string& GameDataManager::TextOf(const Rec& record, Written<Rec>& written) {
    if (!written.valid || !(written.record == record)) {
        written.record = record;
        written.text = ToJson(record);
        written.valid = true;
    }
    return written.text;
}

void GameDataManager::SaveByPlayerfres() {
    auto& store = engine::Prefs();
    store.SetString(kPlayerKey, TextOf(_playerdata, written_player_));
    store.SetString(kLevelKey, TextOf(_level, written_level_));
    store.SetString(kLockKey, TextOf(lockList, written_lock_));
    store.SetString(kDailyKey, TextOf(_dailyData, written_daily_));
    store.SetString(kSettingsKey, TextOf(_settings, written_settings_));
    store.SetString(kStatisticsKey, TextOf(_statistics, written_statistics_));
}

void GameDataManager::DelatePlayerfres() {
    engine::Prefs().DeleteAll();
}

void GameDataManager::NewDaydata(const std::any&) {
    _dailyData = DailyData{};
    engine::Prefs().SetString(kDailyKey, ToJson(_dailyData));
    auto& hub = EventCenter::GetInstance();
    for (const char* event : {"AdsAdd", "PartAdd", "SkillAdd", "TimeTravel", "AllsparkChange"})
        hub.EvenTrigger(event);
    // Wraps like the 32-bit counter it is rather than trapping on an absurd saved count.
    _playerdata.Crazytimes = static_cast<int>(static_cast<unsigned>(_playerdata.Crazytimes) +
                                              static_cast<unsigned>(_dailyData.crazytime));
    _dailyData.crazytime = 0;
    hub.EvenTrigger("CrazyAdd");
}

Notation NumberNotation() {
    return static_cast<Notation>(GameDataManager::GetInstance()._settings.NumberNotation);
}

float TextScale() {
    return static_cast<float>(GameDataManager::GetInstance()._settings.TextSize) / 100.0f;
}

void RESTART::Restart() {
    auto& store = engine::Prefs();
    store.DeleteAll();
    store.Flush();
    if (stop_game_time) stop_game_time();
    if (quit) quit();
}
