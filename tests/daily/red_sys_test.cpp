// The red dots in the real game scene: each badge's rule, redrawn on its feature's event, and
// where it sits on the side menu.
#include <string>

#include <gtest/gtest.h>

#include "daily/red_sys.h"
#include "tests/daily/daily_scene.h"

namespace {

// The slot number goes straight onto the end, so slot 2 is looked up as ".../RedSys/Red2" and its
// number text as ".../RedSys/Red2/Count".
const std::string kRed = "Canvas/Bot/MainScreen/LeftPanel/RedSys/Red";

class RedDots : public DailyScene {
  protected:
    bool BadgeShown(int slot) { return Shown(kRed + std::to_string(slot)); }
    std::string Count(int slot) { return TextOf(kRed + std::to_string(slot) + "/Count"); }
    // The checks come right after this call with no frame step between, so the redraw has to
    // happen inside the trigger itself.
    void Raise(const char* event) { EventCenter::GetInstance().EvenTrigger(event); }
};

TEST_F(RedDots, EachBadgeFollowsItsValueOnItsEvent) {
    struct Case {
        const char* name;
        int slot;
        // A pointer to member lets the one loop read and write a different Player field in each
        // row.
        int Player::*value;
        const char* event;
    };
    const Case cases[] = {
        {"time travel", RedSys::kTravelSlot, &Player::TimeTravl, "TimeTravelChange"},
        {"fever", RedSys::kCrazySlot, &Player::Crazytimes, "CrazyChange"},
        {"lucky draw", RedSys::kLuckySlot, &Player::LuckyTimes, "LuckyChange"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(BadgeShown(c.slot)) << "a new player holds one or more";
        EXPECT_EQ(Count(c.slot), std::to_string(player().*c.value));
        // The value changes with no event raised; a badge that polled its value would vanish here.
        player().*c.value = 0;
        EXPECT_TRUE(BadgeShown(c.slot)) << "redrawn only on its event";
        Raise(c.event);
        EXPECT_FALSE(BadgeShown(c.slot));
        player().*c.value = 12;
        Raise(c.event);
        EXPECT_TRUE(BadgeShown(c.slot));
        EXPECT_EQ(Count(c.slot), "12");
    }
    // Zero and positive counts look the same under both rules, so only a negative value tells them
    // apart.
    player().TimeTravl = -1;
    Raise("TimeTravelChange");
    EXPECT_FALSE(BadgeShown(RedSys::kTravelSlot)) << "below zero hides the time-travel badge";
    player().Crazytimes = -1;
    Raise("CrazyChange");
    EXPECT_TRUE(BadgeShown(RedSys::kCrazySlot)) << "the Fever badge shows anything but zero";
}

TEST_F(RedDots, TheDailyTaskBadgeCountsRewardsWaiting) {
    EXPECT_FALSE(BadgeShown(RedSys::kDailySlot));
    // Three finished tasks: the rows mark them waiting and announce it.
    daily().AddTimes = 10;
    // The fields alone announce nothing. The two events below make the task rows look at them, and
    // the count has to arrive without this test raising DayTaskChange itself.
    daily().PartMax = 2;
    EventCenter::GetInstance().EvenTrigger("AdsAdd");
    EventCenter::GetInstance().EvenTrigger("PartAdd");
    EXPECT_TRUE(BadgeShown(RedSys::kDailySlot));
    EXPECT_EQ(Count(RedSys::kDailySlot), "3");
    daily().DailyRed = {};
    Raise("DayTaskChange");
    EXPECT_FALSE(BadgeShown(RedSys::kDailySlot));
}

TEST_F(RedDots, TheMechaBadgeShowsAnOfferedMechaUntilBought) {
    EXPECT_FALSE(BadgeShown(RedSys::kRobotSlot));
    player().RoboUnlock[1] = true;
    Raise("RobotChange");
    EXPECT_TRUE(BadgeShown(RedSys::kRobotSlot));
    // The mecha stays unlocked here, so it is the purchase alone that hides the badge.
    player().RoboBuy[1] = true;
    Raise("RobotChange");
    EXPECT_FALSE(BadgeShown(RedSys::kRobotSlot));
}

TEST_F(RedDots, BadgesSitOnTheTopRightOfTheirButtons) {
    // Slots 0 to 2 sit on the odd buttons and 3 to 5 on the even ones. The loop indexes this table
    // up to kSlots, so a new slot needs an entry here.
    const int kButtonOf[] = {1, 3, 5, 2, 4, 6};  // slot -> button_Left N
    for (int slot = 0; slot < RedSys::kSlots; ++slot) {
        SCOPED_TRACE(slot);
        const engine::RectF badge = At(kRed + std::to_string(slot))->placement().DrawRect();
        const engine::RectF button =
            At("Canvas/Bot/MainScreen/LeftPanel/button_Left" + std::to_string(kButtonOf[slot]))
                ->placement()
                .DrawRect();
        const float cx = badge.x + badge.w / 2, cy = badge.y + badge.h / 2;
        // The badge centre aims at 90% across and 10% down, give or take 20% of the button's size.
        // On a 100 x 100 button at the origin, x may run from 70 to 110 and y from -10 to 30.
        EXPECT_NEAR(cx, button.x + button.w * 0.9f, button.w * 0.2f);
        EXPECT_NEAR(cy, button.y + button.h * 0.1f, button.h * 0.2f);
        EXPECT_FALSE(At(kRed + std::to_string(slot))->GetComponent<engine::Image>()->raycastTarget)
            << "a tap on the badge reaches the button";
    }
}

}  // namespace
