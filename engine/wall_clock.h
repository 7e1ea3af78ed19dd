#pragma once
// Local date and time of the player's device, injectable so tests can set dates and zones, and
// the stored "LastTime" form of a moment.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Ticks are 100 ns steps counted from 0001-01-01 00:00:00.
inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
inline constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
// 9999-12-31 23:59:59.9999999 is the last tick.
inline constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;

// A civil date and time, proleptic Gregorian calendar.
struct CivilTime {
    int year = 1;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int fraction = 0;  // ticks within the second, 0-9999999

    bool operator==(const CivilTime&) const = default;
};

int64_t TicksFromCivil(const CivilTime& t);
CivilTime CivilFromTicks(int64_t ticks);

// A moment as the device shows it: local ticks are the UTC ticks plus the zone offset.
struct LocalTime {
    int64_t ticks = 0;
    int64_t utc_offset_seconds = 0;

    int64_t UtcTicks() const { return ticks - utc_offset_seconds * kTicksPerSecond; }
    CivilTime Civil() const { return CivilFromTicks(ticks); }
    int Day() const { return Civil().day; }
};

class WallClock {
  public:
    virtual ~WallClock() = default;
    virtual int64_t UtcTicksNow() const = 0;
    // Offset of local time from UTC at that UTC moment (daylight saving included).
    virtual int64_t UtcOffsetSeconds(int64_t utc_ticks) const = 0;

    LocalTime Now() const { return ToLocal(UtcTicksNow()); }
    LocalTime ToLocal(int64_t utc_ticks) const {
        int64_t offset = UtcOffsetSeconds(utc_ticks);
        return {utc_ticks + offset * kTicksPerSecond, offset};
    }
};

// The system clock with the TZ database's zone (TZ variable or /etc/localtime).
class SystemWallClock : public WallClock {
  public:
    int64_t UtcTicksNow() const override;
    int64_t UtcOffsetSeconds(int64_t utc_ticks) const override;
};

// A clock that stands still until told, in a fixed zone.
class ManualWallClock : public WallClock {
  public:
    explicit ManualWallClock(const CivilTime& local = {2026, 1, 1}, int64_t utc_offset_seconds = 0);
    int64_t UtcTicksNow() const override { return utc_ticks_; }
    int64_t UtcOffsetSeconds(int64_t) const override { return offset_; }

    // Sets the local date and time, keeping the zone.
    void SetLocal(const CivilTime& local);
    // Moves to another zone at the same moment, as a traveller does.
    void SetZone(int64_t utc_offset_seconds) { offset_ = utc_offset_seconds; }
    void AdvanceSeconds(double seconds);
    void AdvanceTicks(int64_t ticks) { utc_ticks_ += ticks; }

  private:
    int64_t utc_ticks_ = 0;
    int64_t offset_ = 0;
};

// The clock the game reads. The system clock unless a test installs another.
WallClock& Wall();
void SetWall(std::shared_ptr<WallClock> clock);

// The stored "LastTime" form: UTC ticks in bits 0-61 and bit 63 set to mark a local time, so
// the number is always negative. Reading adds the zone offset of that moment back; nullopt when
// the number is no moment between the years 1 and 9999.
int64_t ToStoredTime(const LocalTime& local);
std::optional<LocalTime> FromStoredTime(int64_t stored, const WallClock& clock);
// The decimal text of a stored time; nullopt if the text is not one.
std::optional<int64_t> ParseStoredTime(std::string_view text);
std::string StoredTimeText(const LocalTime& local);

}  // namespace engine
