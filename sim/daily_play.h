#pragma once
// What a simulated player does about the daily rewards.
#include "sim/simulator.h"

class DailyPlay {
  public:
    // Leaves the game in the last minute of each day and comes back after midnight (the game
    // looks for a new day when it regains focus), takes the login reward that covers the main
    // screen and closes the reward dialog. A `keen` player doubles the login reward with a video
    // and, every half minute, opens the daily tasks to claim every finished one.
    void Play(SimPlayer& player, bool keen);

  private:
    void ClaimTasks(SimPlayer& player);

    bool away_ = false;
    int day_ = -1;  // the day the player left on
    double next_task_look_ = 0;
};
