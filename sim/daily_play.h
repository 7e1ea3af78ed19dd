#pragma once
// What a simulated player does about the daily rewards.
#include "sim/simulator.h"

class DailyPlay {
  public:
    // Leaves the game in the last minute of each day and comes back after midnight (the game
    // looks for a new day when it regains focus), takes the login reward that covers the main
    // screen and closes the reward dialog. A `keen` player doubles the login reward with a video
    // (and takes it plainly when the video has not paid within a few seconds) and, every half
    // minute, opens the daily tasks to claim every finished one.
    // True while the player is away, when it does nothing else either.
    bool Play(SimPlayer& player, bool keen);

  private:
    void ClaimTasks(SimPlayer& player);

    // When the keen player asked for the login reward's video; negative while it has not.
    double login_video_at_ = -1;
    bool away_ = false;
    int day_ = -1;  // the day the player left on
    double next_task_look_ = 0;
};
