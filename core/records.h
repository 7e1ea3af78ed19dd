#pragma once
// The four saved records of a player. Plain data: every screen reads and changes them in place
// through GameDataManager. Field order is the order of keys in the saved JSON.
#include <array>
#include <string>
#include <string_view>
#include <vector>

// Parts are numbered 0-139; the id indexes every per-part list.
inline constexpr int kPartCount = 140;
// Mecha n is index n-1; index 5 is never used.
inline constexpr int kRoboSlots = 6;
inline constexpr int kDailyTaskCount = 10;

enum class _Language : int { chinese = 0, english = 1 };

struct Player {
    int diamond = 0;
    // Non-negative decimal digits without leading zeros, any length.
    std::string energy = "10";
    int capacity = 0;
    int multiplying = 1;
    float IncomeTimes = 1.0f;
    int speed = 1;
    int robottype = 1;
    int OffMultiplyLv = 0;
    int OffTimeLv = 0;
    int ClickLv = 0;
    int LuckyTimes = 3;
    int Crazytimes = 1;
    int LogDays = 1;
    std::array<bool, kRoboSlots> RoboUnlock = {true, false, false, false, false, false};
    std::array<bool, kRoboSlots> RoboBuy = {true, false, false, false, false, false};
    int RebornTimes = 0;
    int AddTimes = 0;
    bool ReBornButton = false;
    int TimeTravl = 1;
    int Bkvolume = 100;
    int Soundvolume = 100;
    _Language Language = _Language::english;
    bool Guide = true;
    bool Praticle = true;
    bool FireGuide = true;
    bool TimeTravelGuide = true;
    bool CrazyGuide = true;
    bool Noads = false;

    bool operator==(const Player&) const = default;
};

struct LevelList {
    std::array<int, kPartCount> data{};
    std::array<int, kPartCount> producedata{};

    bool operator==(const LevelList&) const = default;
};

struct LockList {
    std::array<bool, kPartCount> UnLock{};
    std::array<bool, kPartCount> condition1{};
    std::array<bool, kPartCount> condition2{};
    std::array<bool, kPartCount> condition3{};

    bool operator==(const LockList&) const = default;
};

struct DailyData {
    int AddTimes = 0;
    int PartMax = 0;
    int CrazyHave = 0;
    int SkillMax = 0;
    std::array<bool, kDailyTaskCount> HavePrice{};
    bool ANewPrice = true;
    std::array<bool, kDailyTaskCount> DailyRed{};
    int firetimes = 1;
    int Extrafire = 0;
    int crazytime = 5;
    int TimeTravelTimes = 0;

    bool operator==(const DailyData&) const = default;
};

// The player's choices beside the volumes and the language: how numbers are written (0 the
// game's letters, 1 scientific, 2 engineering: Notation in core/tools.h) and whether a tap on
// the crystal vibrates.
struct Settings {
    int NumberNotation = 0;
    bool Vibration = true;
    int TextSize = 100;  // per cent of each text's own size: 100, 125 or 150

    bool operator==(const Settings&) const = default;
};

// What the player has done in all, for the statistics page. Counted while the game runs; a
// Revolution does not reset it.
struct Statistics {
    int PlaySeconds = 0;  // time played, the window in focus
    int Taps = 0;         // taps on the crystal, in Fever time too
    std::string EnergyEarned = "0";
    std::string BestProduce = "0";  // the highest production per second
    int PartsBought = 0;            // part levels bought (an Allspark's free ones too)
    int MechasBuilt = 0;
    int Revolutions = 0;
    int FeverUses = 0;
    int AllsparkUses = 0;
    int TimeTravelUses = 0;
    int LuckyDrawUses = 0;
    int Videos = 0;
    int LoginDays = 0;
    int FirstDay = 0;  // the local date of the first day played as YYYYMMDD; 0 before it
    int LastDay = 0;   // the same for the last day played

    bool operator==(const Statistics&) const = default;
};

// The saved JSON text of a record: one object, keys in declaration order, no spaces.
std::string ToJson(const Player& record);
std::string ToJson(const LevelList& record);
std::string ToJson(const LockList& record);
std::string ToJson(const DailyData& record);
std::string ToJson(const Settings& record);
std::string ToJson(const Statistics& record);

// What reading a saved text found wrong. Every problem has already been mended: a text that is
// no JSON object gives the whole default record, a bad field its default, a list of the wrong
// length is padded with defaults or cut.
struct ReadReport {
    bool unreadable = false;
    std::vector<std::string> errors;    // the text, or fields of the wrong type or value
    std::vector<std::string> warnings;  // mended without losing a value
    bool clean() const { return !unreadable && errors.empty() && warnings.empty(); }
};

// Replaces `out` with the record read from `text`; fields missing from the text keep defaults.
ReadReport FromJson(std::string_view text, Player& out);
ReadReport FromJson(std::string_view text, LevelList& out);
ReadReport FromJson(std::string_view text, LockList& out);
ReadReport FromJson(std::string_view text, DailyData& out);
ReadReport FromJson(std::string_view text, Settings& out);
ReadReport FromJson(std::string_view text, Statistics& out);

// Energy texts are decimal digits without leading zeros ("0" alone may be zero).
bool IsEnergyText(std::string_view text);
