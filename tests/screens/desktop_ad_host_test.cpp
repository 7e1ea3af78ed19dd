// Ads in the desktop window: the native side's video and interstitial calls open an overlay
// that answers by the player's choice and by real time.
#include "screens/desktop_ad_host.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui.h"
#include "platform/scripted_bridge.h"
#include "tests/framework/game_world.h"

using engine::GameObject;

namespace {

class AdHost : public GameWorld {
  protected:
    void SetUp() override {
        GameWorld::SetUp();
        bridge.SetAdHost(&host);
        bridge.SetToolsHost(&host);
        bridge.SetReceiver("SDKManager", [this](std::string_view method, const std::string&) {
            reports.push_back(std::string(method));
        });
        world->LoadScene("Scenes/Game");
        Frame();
    }

    void Video(const std::string& placement) {
        bridge.Call(NativeTarget::Activity, "CreateRewardVideo", {placement});
        Frame();
    }
    // Real seconds pass while the game stands still, as when the video pauses it.
    void RealSeconds(double seconds) {
        world->clock().SetTimeScale(0);
        for (double t = 0; t < seconds - 1e-9; t += 0.1) world->Frame(0.1);
        bridge.DeliverPending();
    }
    GameObject* Overlay() { return world->Find("AdOverlay"); }
    std::string TextOf(const char* path) {
        GameObject* o = Overlay() ? Overlay()->Find(path) : nullptr;
        auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    void PressClose() {
        GameObject* close = Overlay()->Find("Close");
        const engine::RectF r = close->placement().DrawRect();
        world->input().Press(r.x + r.w / 2, r.y + r.h / 2);
        world->input().Release(r.x + r.w / 2, r.y + r.h / 2);
        Frame();
        bridge.DeliverPending();
    }

    WindowAdHost host;
    ScriptedBridge bridge;
    std::vector<std::string> reports;
};

TEST_F(AdHost, VideoWatchedForFiveRealSecondsSucceedsOnce) {
    Video("rv_im004");
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(TextOf("Placement"), "rv_im004");
    EXPECT_EQ(TextOf("Countdown"), "Reward in 5 s");
    RealSeconds(4.5);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(TextOf("Countdown"), "Reward in 1 s");
    RealSeconds(1);
    EXPECT_EQ(reports, std::vector<std::string>{"AdsSucceed"});
    EXPECT_EQ(Overlay(), nullptr);
    RealSeconds(6);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(AdHost, ClosingAVideoEarlyFailsAndTapsDoNotReachTheGameBelow) {
    Video("rv_im001");
    RealSeconds(2);
    PressClose();
    EXPECT_EQ(reports, std::vector<std::string>{"AdsFailed"});
    EXPECT_EQ(Overlay(), nullptr);
    RealSeconds(5);
    EXPECT_EQ(reports.size(), 1u) << "a closed video reports nothing more";
}

TEST_F(AdHost, OverlayTakesTheTapsMeantForTheGame) {
    Video("rv_im001");
    int clicks = 0;
    GameObject* crystal = world->Find("Canvas/Bot/MainScreen/TopPanel/Click");
    ASSERT_NE(crystal, nullptr);
    crystal->GetComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
    const engine::RectF r = crystal->placement().DrawRect();
    world->input().Press(r.x + r.w / 2, r.y + r.h / 2);
    world->input().Release(r.x + r.w / 2, r.y + r.h / 2);
    Frame();
    EXPECT_EQ(clicks, 0);
}

TEST_F(AdHost, InterstitialClosesOnlyAfterThreeSecondsAndReportsNothing) {
    bridge.Call(NativeTarget::Activity, "CreateInterstitial", {std::string("is_im001")});
    Frame();
    ASSERT_NE(Overlay(), nullptr);
    RealSeconds(1);
    PressClose();
    EXPECT_NE(Overlay(), nullptr) << "too early to close";
    RealSeconds(2.1);
    EXPECT_EQ(TextOf("Countdown"), "");
    PressClose();
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_TRUE(reports.empty());
}

TEST_F(AdHost, VideoTakenAwayWithItsSceneCountsAsNotWatched) {
    Video("rv_im002");
    world->LoadScene("Scenes/Game");
    Frame();
    bridge.DeliverPending();
    EXPECT_EQ(reports, std::vector<std::string>{"AdsFailed"});
}

TEST_F(AdHost, SplashStaysOverTheSceneChangeUntilHidden) {
    bridge.Call(NativeTarget::Tools, "ShowSplash", {std::string("title_logo.png")});
    world->LoadScene("Scenes/Game");
    Frame();
    EXPECT_NE(world->Find("Splash"), nullptr);
    bridge.Call(NativeTarget::Tools, "HideSplash", {});
    Frame();
    EXPECT_EQ(world->Find("Splash"), nullptr);
}

}  // namespace
