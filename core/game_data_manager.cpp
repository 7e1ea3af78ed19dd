#include "core/game_data_manager.h"

#include <string>

#include "engine/kv_store.h"
#include "engine/log.h"
#include "engine/wall_clock.h"

namespace {

constexpr std::string_view kPlayerKey = "PlayerData";
constexpr std::string_view kLevelKey = "Level";
constexpr std::string_view kLockKey = "LockList";
constexpr std::string_view kDailyKey = "DailyData";

// Keeps a saved text that did not read cleanly, so nothing the player had is lost for good.
std::string KeepBadText(engine::KeyValueStore& store, std::string_view key, std::string_view text) {
    std::string backup = std::string(key) + ".bad." + std::to_string(engine::Wall().UtcTicksNow());
    std::string chosen = backup;
    for (int n = 1; store.HasKey(chosen); ++n) chosen = backup + "." + std::to_string(n);
    store.SetString(chosen, text);
    store.Flush();
    return chosen;
}

}  // namespace

GameDataManager::GameDataManager()
    : new_day_(EventCenter::GetInstance().Subscribe(
          "ANewDay", [this](const std::any& info) { NewDaydata(info); })) {}

template <typename Rec>
void GameDataManager::Load(std::string_view key, Rec& record) {
    auto& store = engine::Prefs();
    if (!store.HasKey(key)) {
        engine::Debug::LogWarning("没有读取到数据");
        record = Rec{};
        return;
    }
    const std::string text = store.GetString(key);
    Rec loaded;
    ReadReport report = FromJson(text, loaded);
    if (!report.clean()) {
        std::string backup = KeepBadText(store, key, text);
        for (const auto& e : report.errors)
            engine::Debug::LogError("读取存档 " + std::string(key) + " 出错: " + e +
                                    " (原文保存在 " + backup + ")");
        for (const auto& w : report.warnings)
            engine::Debug::LogWarning("读取存档 " + std::string(key) + ": " + w + " (原文保存在 " +
                                      backup + ")");
    }
    record = std::move(loaded);
}

void GameDataManager::LoadByPlayerfres() {
    Load(kPlayerKey, _playerdata);
    Load(kLevelKey, _level);
    Load(kLockKey, lockList);
    Load(kDailyKey, _dailyData);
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

void RESTART::Restart() {
    auto& store = engine::Prefs();
    store.DeleteAll();
    store.Flush();
    if (stop_game_time) stop_game_time();
    if (quit) quit();
}
