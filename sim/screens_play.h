#pragma once
// What a keen player does with the main screen's extras: taps a floating reward as often as its
// hourly budget allows and watches the Energy Box's video, takes the shop's free gems now and then,
// and follows the Allspark's guide when it shows.
#include "engine/scene.h"
#include "sim/simulator.h"

class ScreensPlay {
  public:
    // How long the player takes to notice a floating reward, and how often it visits the shop.
    static constexpr double kReaction = 3;
    static constexpr double kShopEvery = 20 * 60;

    // One frame of the player's attention.
    void Play(SimPlayer& player);
    // Answers what covers the main screen, before anything else is tapped: the Allspark's guide
    // and an Energy Box, which pauses the game until it is answered. False when none is there.
    bool ClearScreen(SimPlayer& player);

  private:
    // Watches the video of an open Energy Box; false when none is open.
    bool AnswerBox(SimPlayer& player);
    void FloatingRewards(SimPlayer& player);
    void FreeGems(SimPlayer& player);
    // Closes the reward dialog once it shows what was paid.
    static void CloseRewardDialog(SimPlayer& player);

    // Frames an Energy Box's video may take to pay before the box is closed unpaid.
    static constexpr int kBoxPatienceFrames = 30;
    int box_frames_ = -1;  // since its video was asked for; negative while no box is open
    bool guide_tapped_ = false;
    bool reward_shown_ = false;
    double next_reward_at_ = 0;  // when the hourly budget allows the next one
    double tap_reward_at_ = -1;
    bool box_open_ = false;

    double next_shop_at_ = kShopEvery;
    int shop_step_ = 0;
    int gems_before_ = 0;
    double shop_wait_until_ = 0;
};
