#pragma once
// Copies of the saved records a player can fall back on, kept in the save itself: the last three
// days (one copy per day, taken at the first save of the day) and one from just before the last
// Revolution. And the whole save as one line of text, to carry to another machine.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "engine/wall_clock.h"

namespace engine {
class KeyValueStore;
}

inline constexpr int kDailyBackups = 3;
// Copies of the records a restore or an import replaced, the newest first.
inline constexpr int kUndoBackups = 3;

// A key this game writes to its save: the records, the time of the save, the device id, the
// backups and the kept texts of damaged records. Tells an older save (written before saves were
// stamped) from another program's table of keys and values.
bool IsSavedKey(std::string_view key);

struct BackupInfo {
    // 1-3: the daily copies, newest first; 4: before the last Revolution; 5-7: before the last
    // restores and imports, newest first.
    int number = 0;
    std::string taken;   // local date and time, "2026-12-24 09:30"
    std::string energy;  // the copy's energy, to tell copies apart
    std::string kind;    // empty for a daily copy; "before the last Revolution", "before restore"
                         // or "before import"
};

// At the first save of a day later than the last copy's, keeps today's records as daily copy 1
// (the older ones move down, the fourth oldest goes). Cheap on every other save: one comparison of
// the day.
void KeepDailyBackup(engine::KeyValueStore& store, const engine::LocalTime& now);
// The Revolution calls this just before it resets the records.
void KeepRevolutionBackup(engine::KeyValueStore& store, const engine::LocalTime& now);

std::vector<BackupInfo> ListBackups(const engine::KeyValueStore& store);

// A saved record that could not be read, and what the game used instead.
struct RecordRestore {
    std::string key;    // "PlayerData", "Level", "LockList", "DailyData", "Settings", "Statistics"
    std::string taken;  // when the backup it came from was taken; empty: no backup read
};
// The text of record `key` in the newest backup in which `reads` accepts it: the daily copies
// newest first, then the one from before the last Revolution. Sets `taken` to that copy's time.
std::optional<std::string> RecordFromBackups(const engine::KeyValueStore& store,
                                             std::string_view key,
                                             bool (*reads)(std::string_view text),
                                             std::string& taken);
// What the player is told about the restored records, in their language; empty for none.
std::string RestoredText(const std::vector<RecordRestore>& restored, _Language language);
// Puts copy `number` back as the saved records (the current ones are kept as copy 5, "before
// restore", the older such copies moving down) and flushes. False, with the reason in `error`, when
// there is no such copy; the store is then unchanged.
bool RestoreBackup(engine::KeyValueStore& store, int number, std::string& error);

// The saved records as one line: "gorvath-save-1." Base64 of their JSON "." checksum.
std::string ExportSave(const engine::KeyValueStore& store);
// Writes ExportSave's line to `file` beside it first and renames it into place when whole, so a
// failure (a full disk) leaves an earlier export exactly as it was. False with the reason.
bool WriteExport(const engine::KeyValueStore& store, const std::filesystem::path& file,
                 std::string& error);
// Whether `line` is an exported save that ImportSave would take; the reason when not.
bool CheckExport(std::string_view line, std::string& error);
// What a save holds, as the player is shown it before it replaces the game they play.
struct SaveContents {
    std::string energy = "0";  // decimal digits
    int gems = 0;
    int mechas = 0;       // Mechas bought
    std::string written;  // local "2026-12-24 09:30" of its last save; empty when unknown
};
// What an exported line holds, read in the zone of `clock`; nullopt with the reason when
// CheckExport would refuse it.
std::optional<SaveContents> ExportContents(std::string_view line, const engine::WallClock& clock,
                                           std::string& error);
// What copy `number` holds (`written` is when it was taken); nullopt when there is none that
// reads.
std::optional<SaveContents> BackupContents(const engine::KeyValueStore& store, int number);
// The name of an export written at `now`: "gorvath-save-2026-12-24-0930.txt".
std::string ExportFileName(const engine::LocalTime& now);
// Replaces the saved records with those of an exported line (the current ones are kept as copy
// 5, "before import") and flushes. A line that fails its checksum or shape changes nothing:
// false with the reason in `error`.
bool ImportSave(engine::KeyValueStore& store, std::string_view line, std::string& error);
