// The shop in the real game scene, opened from the top bar and played by taps: the free gems of
// a watched video, the energy packs sold through the confirm dialog, too few gems, and the
// shop-visit report.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/long_long.h"
#include "engine/ui.h"
#include "screens/store_panel.h"
#include "tests/screens/screen_scene.h"

namespace {

const std::string kShop = "Canvas/Mid/StorePanel";
const std::string kRows = kShop + "/bk/Scroll View/Content/";
const std::string kConfirm = "Canvas/Top/ComformPanel";

class Shop : public ScreenScene {
  protected:
    void SetUp() override {
        ScreenScene::SetUp();
        Start();
        // The tick would add production to the energy and the confirm dialog's price check.
        StopTicks();
        player().energy = "0";
        // A player who has met the feature guides: the first counted video brings none.
        DismissGuides();
        Record({"AdsAdd", "DiamondChange"});
    }
    void Open() {
        TapOn("Canvas/Bot/MainScreen/TopPanel/TopBar/Store_Button");
        Settle();
        ASSERT_TRUE(Shown(kShop));
    }
    void TapRow(int k) { TapOn(kRows + "Button" + std::to_string(k)); }
    // A finger drags the list up by `distance` canvas units, towards its bottom rows.
    void DragList(float distance) {
        const engine::RectF r = At(kShop + "/bk/Scroll View")->placement().DrawRect();
        const float x = r.x + r.w / 2;
        const float y = r.y + r.h * 0.75f;
        world->input().Press(x, y);
        Frame();
        for (int step = 1; step <= 5; ++step) {
            world->input().Move(x, y - distance * step / 5);
            Frame();
        }
        world->input().Release(x, y - distance);
        Frame();
        Advance(1);  // the list comes to rest
    }
    // One watched video's pay, from 3 gems: 15 more, one video counted, and the dialog says so.
    void ExpectFreeGemsPaid() {
        EXPECT_EQ(player().diamond, 18);
        EXPECT_EQ(player().AddTimes, 1);
        EXPECT_EQ(daily().AddTimes, 1);
        EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"AdsAdd", "DiamondChange"}));
        EXPECT_TRUE(Shown("Canvas/Top/AwardPanel"));
        EXPECT_EQ(TextOf("Canvas/Top/AwardPanel/Kuang/Num_Text"), "X15");
    }
    float Scrolled() { return bar()->value(); }
    engine::Scrollbar* bar() { return Get<engine::Scrollbar>(kShop + "/bk/Scrollbar"); }
    std::vector<AnalyticsEvent> Reports(const char* id) {
        std::vector<AnalyticsEvent> out;
        for (const auto& e : analytics->events)
            if (e.id == id) out.push_back(e);
        return out;
    }
};

TEST_F(Shop, AWatchedVideoGivesFifteenGemsAndCountsOneVideo) {
    player().diamond = 3;
    Open();
    TapRow(1);
    Frame();
    bridge.DeliverPending();
    Frame();
    ExpectFreeGemsPaid();
    EXPECT_EQ(TextOf("Canvas/Bot/MainScreen/TopPanel/TopBar/DiamondPanel/Text_diamond"), "18");
    const auto videos = bridge.CallsTo("CreateRewardVideo");
    ASSERT_EQ(videos.size(), 1u);

    // A video closed early pays nothing.
    At("Canvas/Top/AwardPanel")->SetActive(false);
    bridge.SetVideoAnswer(VideoAnswer::Fail);
    TapRow(1);
    Frame();
    bridge.DeliverPending();
    Frame();
    EXPECT_EQ(player().diamond, 18);
    EXPECT_EQ(player().AddTimes, 1);
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(Shop, AVideoThatEndsAfterTheShopIsGoneStillPaysItsGems) {
    player().diamond = 3;
    Open();
    bridge.QueueVideoAnswers({VideoAnswer::Silent});
    TapRow(1);
    ASSERT_EQ(bridge.CallsTo("CreateRewardVideo").size(), 1u);
    // The scene lets the shop go while the video plays; then the native side reports the end.
    world->Destroy(At(kShop));
    Frame();
    ASSERT_EQ(world->Find(kShop), nullptr);
    SDKManager::instance->AdsSucceed();
    Frame();
    ExpectFreeGemsPaid();
}

TEST_F(Shop, APackChangesNothingUntilConfirmed) {
    struct Case {
        int row;
        int gems;
        const char* energy;
    };
    const Case cases[] = {{2, 50, "1000000000"},
                          {3, 150, "1000000000000"},
                          {4, 500, "100000000000000"},
                          {5, 1000, "1000000000000000"},
                          {6, 2000, "100000000000000000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        player().diamond = 2500;
        player().energy = "7";
        Open();
        if (c.row == 6) DragList(400);  // the last row is below the fold
        TapRow(c.row);
        Settle();
        ASSERT_TRUE(Shown(kConfirm));
        EXPECT_EQ(player().diamond, 2500);
        EXPECT_EQ(player().energy, "7");
        EXPECT_TRUE(TakeEvents().empty());
        TapOn(kConfirm + "/Kuang/Comfirm_Button");
        EXPECT_FALSE(Shown(kConfirm));
        EXPECT_EQ(player().diamond, 2500 - c.gems);
        EXPECT_EQ(player().energy, LongLong::Plus(c.energy, "7"));
        EXPECT_EQ(TakeEvents(), std::vector<std::string>{"DiamondChange"});
        At(kShop)->SetActive(false);
    }
    // Cancelled, a pack costs nothing.
    player().diamond = 60;
    Open();
    TapRow(2);
    Settle();
    TapOn(kConfirm + "/Kuang/Cancel_Button");
    EXPECT_EQ(player().diamond, 60);
    EXPECT_EQ(player().energy, LongLong::Plus("100000000000000000", "7"));
}

TEST_F(Shop, TooFewGemsKeepTheShopOpenAndSayWhy) {
    player().diamond = 49;
    Open();
    const size_t shop_reports = Reports("IMB001").size();
    TapRow(2);
    Settle();
    TapOn(kConfirm + "/Kuang/Comfirm_Button");
    EXPECT_EQ(player().diamond, 49);
    EXPECT_EQ(player().energy, "0");
    EXPECT_TRUE(Shown(kShop));
    EXPECT_EQ(Reports("IMB001").size(), shop_reports) << "the shop is open already";
    ASSERT_FALSE(reminders.empty());
    EXPECT_EQ(reminders.back(), "SecondConmend:" + GameManager::intance->remind2);
}

TEST_F(Shop, TheVisitReportGoesOnlyForABrowseWithoutATouchedItem) {
    player().robottype = 2;
    // Met already: the Allspark guide would come over the shop after the first counted video.
    player().FireGuide = false;
    struct Case {
        const char* what;
        float drag;     // 0: none
        int touch_row;  // 0: none
        VideoAnswer video;
        bool reported;
    };
    const Case cases[] = {
        {"opened and closed", 0, 0, VideoAnswer::Succeed, false},
        {"browsed", 400, 0, VideoAnswer::Succeed, true},
        {"browsed and chose a pack", 400, 3, VideoAnswer::Succeed, false},
        {"chose a pack and cancelled", 400, 2, VideoAnswer::Succeed, false},
        {"browsed and took the free gems", 400, 1, VideoAnswer::Succeed, false},
        {"browsed, the free video failed", 400, 1, VideoAnswer::Fail, true},
    };
    int visits = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        analytics->events.clear();
        Open();
        ++visits;
        EXPECT_FLOAT_EQ(Scrolled(), 1) << "each visit starts at the top";
        bridge.SetVideoAnswer(c.video);
        if (c.touch_row) {
            TapRow(c.touch_row);
            Frame();
            bridge.DeliverPending();
            Settle();
            if (Shown(kConfirm)) TapOn(kConfirm + "/Kuang/Cancel_Button");
            At("Canvas/Top/AwardPanel")->SetActive(false);
        }
        if (c.drag > 0) {
            DragList(c.drag);
            ASSERT_LT(Scrolled(), 0.8f) << "the drag moved the list";
        }
        TapOn(kShop + "/bk/Close");
        EXPECT_FALSE(Shown(kShop));
        const auto reports = Reports("IMB002");
        ASSERT_EQ(reports.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(reports[0].attributes->at("G"), "2") << "the Mecha on show";
            EXPECT_GE(std::stoi(reports[0].attributes->at("T").value_or("-1")), visits)
                << "counts every visit";
        }
    }
    // A tenth of the list is no browse.
    Open();
    analytics->events.clear();
    Get<engine::ScrollRect>(kShop + "/bk/Scroll View")->set_verticalNormalizedPosition(0.9f);
    Frame();
    TapOn(kShop + "/bk/Close");
    EXPECT_TRUE(Reports("IMB002").empty());
}

TEST_F(Shop, TitleAndFreeCaptionFollowTheLanguage) {
    for (const auto& [language, title, free] :
         {std::tuple{0, "商城", "免费获取"}, std::tuple{1, "Shop", "Free"}}) {
        EventCenter::GetInstance().EvenTrigger("ChangeLan", language);
        EXPECT_EQ(TextOf(kShop + "/bk/Tital_Text"), title);
        EXPECT_EQ(TextOf(kRows + "Button1/Tag1/Free_Text"), free);
    }
}

}  // namespace
