// The floating reward in the real game scene: when the tick sends one, its 30-second drift from
// a top corner to beyond the opposite bottom corner, the tap that opens the Energy Box once,
// and its way back to the pool.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/pool_manager.h"
#include "screens/flying_price.h"
#include "tests/screens/screen_scene.h"

namespace {

const std::string kBox = "Canvas/Top/EnergyBox/PriceWindow";

class FloatingReward : public ScreenScene {
  protected:
    // The scene with the tick stopped, so no reward comes but those the test sends.
    void StartQuiet() {
        Start();
        StopTicks();
        // Nor the idle ad, under which the reward stands still.
        game().idle.timer = 1e6f;
    }
    // The rewards drifting now.
    std::vector<FlyingPrice*> Drifting() {
        std::vector<FlyingPrice*> out;
        for (FlyingPrice* p : At("Canvas/Top")->GetComponentsInChildren<FlyingPrice>(false))
            out.push_back(p);
        return out;
    }
    // Where the reward's middle is drawn on the 1080 x 1920 canvas (y down).
    static engine::Vec2 Middle(const FlyingPrice& p) {
        return Centre(p.gameObject().placement().DrawRect());
    }
    FlyingPrice* Launch(int direction) {
        GameManager::events.floatingRewardDue.Invoke(direction);
        const auto now = Drifting();
        return now.empty() ? nullptr : now.back();
    }
};

TEST_F(FloatingReward, TheTickSendsOneAtTheTwentiethTickAndEveryFortyFiveAfter) {
    // Every tick redraws the part panel, then may send a reward.
    int ticks = 0;
    std::vector<int> sent_at;
    GameEvents& game = GameManager::events;
    engine::Connection tick = game.tickPaid.Connect([&ticks] { ++ticks; });
    engine::Connection sent = game.floatingRewardDue.Connect([&](int direction) {
        EXPECT_TRUE(direction == 0 || direction == 1);
        sent_at.push_back(ticks);
    });
    Start();
    while (ticks < 111) Advance(0.25);
    EXPECT_EQ(sent_at, (std::vector<int>{20, 65, 110}));
    EXPECT_EQ(Drifting().size(), 1u) << "each is gone 30 seconds after it came";
}

TEST_F(FloatingReward, DriftsThirtySecondsToAHundredPastTheOppositeBottomCorner) {
    StartQuiet();
    struct Case {
        int direction;
        engine::Vec2 from;
        engine::Vec2 to;
    };
    const Case cases[] = {{0, {0, 0}, {1080 + 100, 1920 + 100}},
                          {1, {1080, 0}, {-100, 1920 + 100}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        FlyingPrice* reward = Launch(c.direction);
        ASSERT_NE(reward, nullptr);
        Frame();
        const engine::Vec2 start = Middle(*reward);
        EXPECT_NEAR(start.x, c.from.x, 30);
        EXPECT_NEAR(start.y, c.from.y, 50);
        Advance(29.8);
        ASSERT_TRUE(reward->gameObject().activeSelf()) << "still drifting";
        const engine::Vec2 late = Middle(*reward);
        EXPECT_GT(std::abs(late.x - c.from.x), 1000) << "well across the screen";
        Advance(0.4);
        EXPECT_FALSE(reward->gameObject().activeSelf()) << "back in the pool";
        const engine::Vec2 end = Middle(*reward);
        EXPECT_NEAR(end.x, c.to.x, 0.5);
        EXPECT_NEAR(end.y, c.to.y, 0.5);
        EXPECT_FALSE(Shown(kBox)) << "untapped, it opens nothing";
    }
}

TEST_F(FloatingReward, ATapOpensTheEnergyBoxOnceAndTheRewardIsGoneAtOnce) {
    StartQuiet();
    FlyingPrice* reward = Launch(0);
    ASSERT_NE(reward, nullptr);
    Advance(8);
    const engine::Vec2 at = Middle(*reward);
    // Big enough for a finger on a 540 x 960 window: at least 90 canvas units across.
    EXPECT_GE(reward->gameObject().placement().DrawRect().w, 90);
    TapAt(at);
    EXPECT_TRUE(Shown(kBox));
    EXPECT_FALSE(reward->gameObject().activeSelf());
    At(kBox)->SetActive(false);
    world->clock().SetTimeScale(1);
    TapAt(at);
    EXPECT_FALSE(Shown(kBox)) << "a second tap finds nothing there";

    // The next one is the same object, starting afresh from its corner.
    const size_t made = PoolManager::GetInstance().created();
    FlyingPrice* again = Launch(1);
    EXPECT_EQ(again, reward);
    EXPECT_EQ(PoolManager::GetInstance().created(), made);
    EXPECT_FLOAT_EQ(again->timeDS, FlyingPrice::kSeconds);
    Frame();
    EXPECT_NEAR(Middle(*again).x, 1080, 30);
}

}  // namespace
