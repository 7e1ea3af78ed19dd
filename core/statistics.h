#pragma once
// Counts the statistics page's figures while the game runs. Most come from what the records show
// from one frame to the next (energy gained, part levels, Mechas owned, Revolutions, the day's
// Fever times, time travels and videos); taps, Allsparks and Lucky draw spins from the game's
// notices. Takes nothing away: a Revolution or a new day only moves the point it counts from.
#include <string>
#include <string_view>
#include <vector>

#include "core/game_events.h"
#include "core/records.h"

class GameDataManager;

class StatsCounter {
  public:
    // Hears the taps, the Allsparks and the Lucky draw spins of `events` into `data`'s statistics.
    void Listen(GameEvents& events, GameDataManager& data);
    // The records as they are now are where counting goes on from (after a load or an import).
    void Baseline(const GameDataManager& data);
    // One frame of `seconds` played: adds what changed in the records since the last one.
    // `produce` is the production per second; `today` gives the local date as YYYYMMDD, asked
    // once a second played.
    void Frame(GameDataManager& data, float seconds, std::string_view produce, int (*today)());

    // A day played on: counted once, the first one kept.
    static void PlayedOn(Statistics& stats, int today);

  private:
    struct Seen {
        int levels = 0;
        int mechas = 0;
        int revolutions = 0;
        int fevers = 0;
        int travels = 0;
        int videos = 0;
    };
    static Seen Look(const GameDataManager& data);

    bool based_ = false;
    std::string energy_;
    bool energy_ok_ = false;  // whether energy_ is a decimal text
    Seen seen_;
    float seconds_ = 0;
    std::vector<engine::Connection> heard_;
};

// A date as the statistics keep it, YYYYMMDD.
int DayNumber(int year, int month, int day);
