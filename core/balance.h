#pragma once
// A greedy player played at full speed on the real tables and price formulas, to see when the
// economy's milestones arrive: new parts and tiers, the Mecha offers and the revolution offer.
#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"
#include "core/tables.h"

struct BalanceOptions {
    double taps_per_second = 3.0;
    // Energy Boxes (1200 seconds of production for a video) taken per hour of play.
    double boxes_per_hour = 2.0;
    // Take the free first production level of each part and the video levels of the tap skill.
    bool videos = true;
    double video_seconds = 30.0;
    double hours = 100.0;
};

struct BalanceEvent {
    enum class Kind {
        TutorialDone,
        PartUnlocked,       // id = part
        TierReached,        // id = part, value = tier
        ProduceLevel,       // id = part, value = production level
        TapSkill,           // value = new ClickLv
        MechaOffered,       // value = Mecha 2-5
        MechaBought,        // value = Mecha 2-5
        RevolutionOffered,  // value = seconds of production that rebuild Mecha 1
        Reward,             // value = seconds of production paid
    };
    double time = 0;  // seconds of play since the first start
    Kind kind = Kind::TutorialDone;
    int id = -1;
    int value = 0;
    int64_t produce = 0;  // energy per second after the event
    int64_t energy = 0;   // energy held just before the event's purchase
};

// Energy to raise a part from `level` to at least `target` with the buy buttons (x100, x10,
// x1, and the final step whenever the top is within reach of x100), and the level reached.
struct LevelCost {
    int64_t cost = 0;
    int level = 0;
};
LevelCost CostToLevel(const ButtonCons& row, int level, int target);

class BalanceSim {
  public:
    BalanceSim(const GameDataMgr& tables, BalanceOptions options);
    // Plays the tutorial and then `options.hours` of greedy play.
    std::vector<BalanceEvent> Run();

    const LevelList& levels() const { return levels_; }
    const LockList& locks() const { return locks_; }
    const Player& player() const { return player_; }

  private:
    struct Action;
    void Tutorial();
    Action Best() const;
    void Apply(const Action& action);
    void Advance(double seconds);
    void CheckOffers();
    void Recompute();
    void Emit(BalanceEvent::Kind kind, int id = -1, int value = 0);
    double Rate() const;
    int64_t ClickEnergy() const;
    int64_t GainOfLevel(int part, int new_level) const;

    const GameDataMgr& tables_;
    BalanceOptions options_;
    Player player_;
    LevelList levels_;
    LockList locks_;
    double energy_ = 0;  // fractions of taps accumulate between whole ticks
    int64_t produce_ = 0;
    double time_ = 0;
    bool revolution_offered_ = false;
    std::vector<BalanceEvent> events_;
    std::vector<std::vector<int>> dependents_;  // parts whose unlock watches part i
};

// The timeline as text: the milestones, then every event of the first hours when `detail_hours`
// is above zero.
std::string FormatBalanceReport(const std::vector<BalanceEvent>& events,
                                const BalanceOptions& options, const GameDataMgr& tables,
                                double detail_hours);

// Seconds as "1d 02:03:04" (days only when there are any).
std::string FormatPlayTime(double seconds);
