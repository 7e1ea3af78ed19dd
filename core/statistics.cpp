#include "core/statistics.h"

#include <numeric>

#include "core/game_data_manager.h"
#include "core/long_long.h"
#include "core/record_ranges.h"

namespace {

// Decimal texts without leading zeros: the longer is the larger, else the first digit apart.
bool Greater(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return a.size() > b.size();
    return a > b;
}

// Adds a rise of a watched count; a fall (a new day, a Revolution) counts nothing.
void AddRise(int& counter, int was, int now) {
    if (now > was) counter = std::min(kCounterMax, counter + std::min(now - was, kCounterMax));
}

void AddOne(int& counter) {
    if (counter < kCounterMax) ++counter;
}

}  // namespace

int DayNumber(int year, int month, int day) {
    return year * 10000 + month * 100 + day;
}

void StatsCounter::Listen(GameEvents& events, GameDataManager& data) {
    heard_.clear();
    Statistics* stats = &data._statistics;
    // The manager is a singleton that outlives every game scene, so the pointer stays good.
    heard_.push_back(events.tapNumber.Connect(
        [stats](std::string_view, engine::Vec2, std::string_view) { AddOne(stats->Taps); }));
    heard_.push_back(events.allsparkStarted.Connect([stats] { AddOne(stats->AllsparkUses); }));
    heard_.push_back(events.luckyDrawSpun.Connect([stats] { AddOne(stats->LuckyDrawUses); }));
}

StatsCounter::Seen StatsCounter::Look(const GameDataManager& data) {
    Seen s;
    s.levels = std::accumulate(data._level.data.begin(), data._level.data.end(), 0,
                               [](int sum, int level) { return sum + std::max(level, 0); });
    for (bool owned : data._playerdata.RoboBuy) s.mechas += owned ? 1 : 0;
    s.revolutions = data._playerdata.RebornTimes;
    s.fevers = data._dailyData.CrazyHave;
    s.travels = data._dailyData.TimeTravelTimes;
    s.videos = data._dailyData.AddTimes;
    return s;
}

void StatsCounter::Baseline(const GameDataManager& data) {
    seen_ = Look(data);
    energy_ = data._playerdata.energy;
    energy_ok_ = IsEnergyText(energy_);
    based_ = true;
}

void StatsCounter::PlayedOn(Statistics& stats, int today) {
    if (today == stats.LastDay) return;
    stats.LastDay = today;
    AddOne(stats.LoginDays);
    if (stats.FirstDay == 0) stats.FirstDay = today;
}

void StatsCounter::Frame(GameDataManager& data, float seconds, std::string_view produce,
                         int (*today)()) {
    Statistics& stats = data._statistics;
    if (!based_) Baseline(data);
    seconds_ += seconds;
    if (seconds_ >= 1.0f) {
        const int whole = static_cast<int>(seconds_);
        seconds_ -= static_cast<float>(whole);
        stats.PlaySeconds = std::min(kCounterMax, stats.PlaySeconds + whole);
        PlayedOn(stats, today());
    }

    const std::string& energy = data._playerdata.energy;
    if (energy != energy_) {
        // Each text is read through once, as it comes; the one before was read last time.
        const bool ok = IsEnergyText(energy);
        if (ok && energy_ok_ && Greater(energy, energy_))
            LongLong::PlusInPlace(stats.EnergyEarned, LongLong::minus(energy, energy_));
        energy_ = energy;
        energy_ok_ = ok;
    }
    // The cheap comparison first: a production that is no record is not read through.
    if (!produce.empty() && Greater(produce, stats.BestProduce) && IsEnergyText(produce))
        stats.BestProduce = std::string(produce);

    const Seen now = Look(data);
    AddRise(stats.PartsBought, seen_.levels, now.levels);
    AddRise(stats.MechasBuilt, seen_.mechas, now.mechas);
    AddRise(stats.Revolutions, seen_.revolutions, now.revolutions);
    AddRise(stats.FeverUses, seen_.fevers, now.fevers);
    AddRise(stats.TimeTravelUses, seen_.travels, now.travels);
    AddRise(stats.Videos, seen_.videos, now.videos);
    seen_ = now;
}
