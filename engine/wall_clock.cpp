/*
 * Turns calendar dates into ticks and back, supplies the current time from a replaceable clock,
 * and packs local times into one 64-bit number for saving. Dates are worked out as days from 1970,
 * with floor division so that earlier ones follow the same path. A saved local time holds UTC
 * ticks plus a mark, and reading it back goes through the clock the caller passes.
 */
#include "engine/wall_clock.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {
namespace {

constexpr uint64_t kLocalKindBit = uint64_t{1} << 63;
constexpr uint64_t kUtcKindBit = uint64_t{1} << 62;
constexpr uint64_t kTicksMask = kUtcKindBit - 1;
// Ticks below zero wrap around this ceiling when stored, as the original runtime does.
constexpr int64_t kTicksCeiling = int64_t{1} << 62;

// Plain division cuts towards zero, which would put moments before 1970 in the wrong day:
// FloorDiv(-1, 400) is -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days since 1970-01-01 of a civil date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years run from March here, so the leap day comes last and month lengths need no special
    // case; 1970-01-01 becomes day 306 of 1969 and yields 0.
    y -= m <= 2;
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, CivilTime& out) {
    z += 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing. For the era's last day, 146096, this is (146096 -
    // 100 + 4 - 1) / 365 = 399; without the last term it would be 400, outside the era.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    out.year = static_cast<int>(yoe + era * 400 + (out.month <= 2));
}

}  // namespace

int64_t TicksFromCivil(const CivilTime& t) {
    // Fields are summed without range checks, so hour 25 runs into the next day.
    int64_t days = DaysFromCivil(t.year, t.month, t.day);
    int64_t seconds = days * 86'400 + t.hour * 3'600 + t.minute * 60 + t.second;
    return kUnixEpochTicks + seconds * kTicksPerSecond + t.fraction;
}

CivilTime CivilFromTicks(int64_t ticks) {
    CivilTime out;
    int64_t since_epoch = ticks - kUnixEpochTicks;
    int64_t days = FloorDiv(since_epoch, kTicksPerDay);
    // Not negative even before 1970: one tick earlier gives day -1 and that day's last tick.
    int64_t in_day = since_epoch - days * kTicksPerDay;
    CivilFromDays(days, out);
    int64_t seconds = in_day / kTicksPerSecond;
    out.fraction = static_cast<int>(in_day % kTicksPerSecond);
    out.hour = static_cast<int>(seconds / 3'600);
    out.minute = static_cast<int>(seconds / 60 % 60);
    out.second = static_cast<int>(seconds % 60);
    return out;
}

int64_t SystemWallClock::UtcTicksNow() const {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    return kUnixEpochTicks +
           std::chrono::duration_cast<
               std::chrono::duration<int64_t, std::ratio<1, kTicksPerSecond>>>(since)
               .count();
}

int64_t SystemWallClock::UtcOffsetSeconds(int64_t utc_ticks) const {
    // Re-read the zone each time: the player may travel while the game runs.
    tzset();
    std::time_t t =
        static_cast<std::time_t>(FloorDiv(utc_ticks - kUnixEpochTicks, kTicksPerSecond));
    std::tm local{};
    // A failed lookup counts as UTC.
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}

ManualWallClock::ManualWallClock(const CivilTime& local, int64_t utc_offset_seconds)
    : offset_(utc_offset_seconds) {
    // Reads offset_, which must be set by now.
    SetLocal(local);
}

void ManualWallClock::SetLocal(const CivilTime& local) {
    // Local 12:00 at an offset of 3600 seconds is kept as 11:00 UTC.
    utc_ticks_ = TicksFromCivil(local) - offset_ * kTicksPerSecond;
}

void ManualWallClock::AdvanceSeconds(double seconds) {
    utc_ticks_ += static_cast<int64_t>(std::llround(seconds * kTicksPerSecond));
}

namespace {
std::shared_ptr<WallClock>& WallSlot() {
    static std::shared_ptr<WallClock> clock = std::make_shared<SystemWallClock>();
    return clock;
}
}  // namespace

WallClock& Wall() {
    return *WallSlot();
}

void SetWall(std::shared_ptr<WallClock> clock) {
    // Null brings back the system clock. The old clock may be destroyed here, so don't keep a
    // reference from Wall() across this call.
    WallSlot() = clock ? std::move(clock) : std::make_shared<SystemWallClock>();
}

int64_t ToStoredTime(const LocalTime& local) {
    int64_t utc = local.UtcTicks();
    // UTC falls below zero when a local time near the start of the range has a positive offset. -1
    // is stored as 2^62 - 1, and FromStoredTime subtracts the ceiling again.
    if (utc < 0) utc += kTicksCeiling;
    return static_cast<int64_t>((static_cast<uint64_t>(utc) & kTicksMask) | kLocalKindBit);
}

std::optional<LocalTime> FromStoredTime(int64_t stored, const WallClock& clock) {
    const uint64_t bits = static_cast<uint64_t>(stored);
    int64_t ticks = static_cast<int64_t>(bits & kTicksMask);
    if (bits & kLocalKindBit) {
        if (ticks > kMaxTicks) ticks -= kTicksCeiling;
        LocalTime local = clock.ToLocal(ticks);
        // The offset can push a moment near either end out of range, so the check follows the
        // conversion.
        if (local.ticks < 0 || local.ticks > kMaxTicks) return std::nullopt;
        return local;
    }
    if (ticks > kMaxTicks) return std::nullopt;
    // A moment saved without the local mark is read as the device's time as it stands.
    return LocalTime{ticks, 0};
}

std::optional<int64_t> ParseStoredTime(std::string_view text) {
    auto is_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    // from_chars accepts a minus but no plus, so one plus is dropped; "+-5" keeps its plus and is
    // refused.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text: "12a" is refused, as is a value too big for 64 bits.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string StoredTimeText(const LocalTime& local) {
    // Comes out as a negative number, because the local mark is the sign bit; ParseStoredTime
    // reads it back.
    return std::to_string(ToStoredTime(local));
}

}  // namespace engine
