#pragma once
// What a keen player does with the Time travel, Lucky draw and Allspark panels, through their
// buttons: takes the free time travel (a ticket whenever it holds one, a video now and then),
// spins with its tickets and switches the Allspark on when it can, then upgrades parts while
// they are free. The simulator's report counts each booster's uses and what it paid.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/report.h"
#include "sim/simulator.h"

// The boosters used in the simulated game running now; the simulator starts each run empty.
std::vector<SimBoosterUse>& BoosterUsesB();

class BoosterPlayB {
  public:
    // A video time travel at most this often (simulated seconds).
    static constexpr double kVideoTravelEvery = 1800;

    // Called every frame; true while a booster panel has the screen, so the player's other
    // purchases wait.
    bool Play(SimPlayer& player);
    // Whether one of these panels is open or its Allspark is being used.
    bool busy() const { return step_ != Step::Idle; }

  private:
    enum class Step { Idle, Travel, TravelShown, Spin, Free };

    bool Travel(SimPlayer& player);
    bool Spin(SimPlayer& player);
    bool Allspark(SimPlayer& player);
    bool FreeUpgrades(SimPlayer& player);
    // Closes the reward dialog and the panel, if shown; true when nothing is left open.
    bool CloseAll(SimPlayer& player);

    Step step_ = Step::Idle;
    double next_video_travel_ = 0;
    double next_look_ = 0;
    int free_levels_ = 0;           // part levels at the start of the running Allspark
    double free_press_credit_ = 0;  // presses due while the Allspark runs
    int free_press_ = 0;
    int tab_ = 0;
};
