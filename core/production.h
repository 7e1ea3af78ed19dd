#pragma once
// Energy per second from the part levels: the income of a part's level tier, its yield with the
// production levels, the game's total, and the build progress of each Mecha.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"
#include "core/tables.h"

// Income of the tier of `level` (level div 1000): Income_lv0 ... Income_lv6. Any other tier
// logs and earns 0.
int64_t Income(const ButtonCons& buttoncon, int level);

// Percent of the tier income a part yields at a production level (104 at level 1, not 105:
// the sum is taken in single precision and cut).
int64_t YieldFactor(float produce_multiply, int produce_level);

// Energy per second of part `ID`: 0 while it is locked, otherwise its tier income raised by its
// production levels, cut to a whole number.
int64_t IDProduce(int ID, const LevelList& levels, const LockList& locks,
                  const GameDataMgr& tables = GameDataMgr::GetInstance());

// The sum of all 140 yields times the revolution multiplier, taken in double precision and cut
// toward zero; it saturates at the largest 64-bit value.
int64_t TotalProduce(const LevelList& levels, const LockList& locks, float income_times,
                     const GameDataMgr& tables = GameDataMgr::GetInstance());

// The unlock monitor's rules: every locked part whose conditions are all met by the levels is
// unlocked (a condition once met stays met). Returns the newly unlocked ids in ascending order;
// the sound, the reminder and the new production total are the caller's.
std::vector<int> UnlockParts(const LevelList& levels, LockList& locks,
                             const GameDataMgr& tables = GameDataMgr::GetInstance());

// Sum of the level tiers of the 28 parts of Mecha `type` + 1 (type 0-4).
int RoboTierSum(int type, const LevelList& levels);

// The production per second and the Mecha progress values the game clock keeps. Neither is
// saved: both are recomputed at start and after every change of levels.
class Production {
  public:
    // The energy per second as the decimal text of a 64-bit number; empty until the first Total.
    const std::string& Produce() const { return produce_; }
    void SetProduce(std::string produce) { produce_ = std::move(produce); }
    // Produce read back as a number (0 before the first Total), for rewards worth seconds.
    int64_t ProduceValue() const;

    // Recomputes Produce from the levels, the unlocks and Player.IncomeTimes.
    void Total(const Player& player, const LevelList& levels, const LockList& locks,
               const GameDataMgr& tables = GameDataMgr::GetInstance());

    // Recomputes and stores the progress of Mecha `type` + 1 (type 0-4): its tier sum / 100.
    // For Mecha 1 a tier sum of 40 or more offers the revolution (Player.ReBornButton); the
    // return value says whether it is on offer now. Type 5 does nothing; others log.
    bool E_GiveProgress(int type, const LevelList& levels, Player& player);

    // The stored progress of Mecha `type` + 1, 0 for type 5; other values log and give 0.
    float GetRoboProgress(int type) const;

  private:
    std::string produce_;
    std::array<float, 6> progress_{};  // robo1progress ... robo6progress; the sixth stays 0
};
