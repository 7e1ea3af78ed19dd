#pragma once
// Owner of the four saved records for the whole process: loads them at start, writes them on
// every save, erases the store on request and starts a fresh daily record on a new day.
#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "core/save_backups.h"
#include "core/tools.h"
#include "framework/base.h"
#include "framework/event_center.h"

class GameDataManager : public BASE<GameDataManager> {
  public:
    // Fresh default records; the new-day reset listens to "ANewDay".
    GameDataManager();

    Player _playerdata;
    LevelList _level;
    LockList lockList;
    DailyData _dailyData;
    Settings _settings;
    Statistics _statistics;
    int order = 1;  // presses of the upgrade panel's multiplier button; not saved
    // Records the last load could not read, and where each came from instead; the game tells
    // the player once (RestoredText) and clears it.
    std::vector<RecordRestore> restored;
    // What the player is told once the game scene is next up (the saves page reloads it after an
    // import or a restore); the game clock shows it as a toast and clears it.
    std::string noticeAfterLoad;

    // Reads the saved records from the store. A missing key gives that record's defaults (with a
    // warning, but for the settings and the statistics, which older saves lack); a bad
    // text is kept under "<key>.bad.<ticks>" before its good fields are used. A text that does
    // not read at all is taken from the newest backup that reads, else from the defaults; that
    // record is written back at once and noted in `restored`.
    void LoadByPlayerfres();
    // Writes the records; the caller flushes.
    void SaveByPlayerfres();
    // Erases every key of the store; the records in memory stay as they are.
    void DelatePlayerfres();
    // The new-day reset; `info` is ignored.
    void NewDaydata(const std::any& info);

  private:
    // The text last written for a record, reused while the record is unchanged: most saves
    // change only the energy.
    template <typename Rec>
    struct Written {
        Rec record;
        std::string text;
        bool valid = false;
    };

    template <typename Rec>
    void Load(std::string_view key, Rec& record, bool always_saved = true);
    template <typename Rec>
    static const std::string& TextOf(const Rec& record, Written<Rec>& written);

    Written<Player> written_player_;
    Written<LevelList> written_level_;
    Written<LockList> written_lock_;
    Written<DailyData> written_daily_;
    Written<Settings> written_settings_;
    Written<Statistics> written_statistics_;
    EventSubscription new_day_;
};

// How the energy, production and price texts are written, by the player's setting.
Notation NumberNotation();

// How much larger than their own size the player wants the texts: 1, 1.25 or 1.5.
float TextScale();

// The restart button: wipes the save, stops game time and quits, so the next start begins
// from the defaults. Whoever wires the button supplies how time stops and the app quits.
class RESTART {
  public:
    std::function<void()> stop_game_time;
    std::function<void()> quit;

    void Restart();
};

// The player's language as the screens take it: 0 Chinese, 1 English.
inline int PlayerLanguage() {
    return GameDataManager::GetInstance()._playerdata.Language == _Language::chinese ? 0 : 1;
}
