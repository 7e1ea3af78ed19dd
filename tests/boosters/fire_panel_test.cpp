// The Allspark panel in the real game scene: the 25 videos, the 30 seconds of free part
// upgrades on the per-frame host, the uses of the day and the Lucky draw's extra one.
#include "boosters/fire_panel.h"

#include <nlohmann/json.hpp>

#include "core/long_long.h"
#include "tests/boosters/booster_travel_scene.h"

namespace {

constexpr const char* kPanel = "Canvas/Mid/FirePanel";
const std::string kBK = std::string(kPanel) + "/BK";
const std::string kButton = kBK + "/Fire_Button";
const std::string kButtonText = kButton + "/Button_Text";
const std::string kUses = kBK + "/Uses/TimeCount_Text";
const std::string kProgress = kBK + "/Bar/Progress_Text";
const std::string kGlow = "Canvas/Bot/MainScreen/TopPanel/Click/FireEffect";

class Allspark : public TravelBoosterScene {
  protected:
    void SetUp() override {
        TravelBoosterScene::SetUp();
        panel = FirePanel::instance;
        ASSERT_NE(panel, nullptr);
    }
    // The top bar's Allspark button, as a player opens the panel.
    void Open() {
        TapOn("Canvas/Bot/MainScreen/TopPanel/Fire_Button");
        Settle();
    }
    float Fill() { return Get<engine::Image>(kBK + "/Bar/Fill")->fillAmount; }
    bool VideoMark() { return Shown(kButton + "/Add_Image"); }

    FirePanel* panel = nullptr;
};

TEST_F(Allspark, TheTwentyFifthVideoTurnsTheButtonIntoTheSwitch) {
    EXPECT_FALSE(Shown(kPanel)) << "the panel hides itself once set up";
    EXPECT_EQ(TextOf(kUses), "1/1");
    player().AddTimes = 24;
    Open();
    ASSERT_TRUE(Shown(kPanel));
    EXPECT_EQ(TextOf(kProgress), "24/25");
    EXPECT_EQ(TextOf(kButtonText), "           Watch now");
    EXPECT_TRUE(VideoMark());
    EXPECT_FLOAT_EQ(Fill(), 24.0f / 25);
    EXPECT_EQ(TextOf(kBK + "/Des1_Text"), "Watch 25 ads then you can active Allspark");
    EXPECT_EQ(TextOf(kBK + "/Tital_Text"), "Allspark");

    // A video closed early counts nothing.
    bridge.QueueVideoAnswers({VideoAnswer::Fail});
    TapOn(kButton);
    EXPECT_EQ(Videos(), std::vector<std::string>{"rv_im007"});
    EXPECT_EQ(player().AddTimes, 24);
    EXPECT_TRUE(TakeEvents().empty());

    const int today = daily().AddTimes;
    TapOn(kButton);
    EXPECT_EQ(Videos(), std::vector<std::string>{"rv_im007"});
    EXPECT_EQ(player().AddTimes, 25);
    EXPECT_EQ(daily().AddTimes, today + 1);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"AdsAdd"});
    EXPECT_TRUE(panel->CanUseFire);
    EXPECT_EQ(TextOf(kProgress), "25/25");
    EXPECT_EQ(TextOf(kButtonText), "  Active");
    EXPECT_FALSE(VideoMark());
    EXPECT_FLOAT_EQ(Fill(), 1);
    EXPECT_EQ(TextOf(kBK + "/Des1_Text"), "Tap to active Allspark");
    EXPECT_FALSE(game().WhoseYourdaddy) << "it still has to be switched on";

    // Videos watched elsewhere count too and the count goes on past 25.
    player().AddTimes += 1;
    EventCenter::GetInstance().EvenTrigger("AdsAdd");
    EXPECT_EQ(TextOf(kProgress), "26/25");
}

TEST_F(Allspark, ThirtySecondsOfFreeUpgradesThatGoOnWithThePanelClosed) {
    StopTicks();
    player().AddTimes = 25;
    Open();
    Sounds();
    TapOn(kButton);
    EXPECT_TRUE(game().WhoseYourdaddy);
    EXPECT_TRUE(panel->Using);
    EXPECT_EQ(daily().firetimes, 0) << "the day's own use is spent";
    EXPECT_EQ(TextOf(kButtonText), " Actived");
    EXPECT_FALSE(Interactable(kButton));
    EXPECT_EQ(TextOf(kBK + "/Des1_Text"), "Allspark is actived, hurry up and upgrade Mecha now");
    EXPECT_TRUE(Shown(kBK + "/Infine_Image"));
    EXPECT_TRUE(Shown(kBK + "/Particle"));
    EXPECT_TRUE(Shown(kGlow)) << "the crystal glows while it runs";
    const auto sounds = Sounds();
    EXPECT_TRUE(Has(sounds, "start"));
    EXPECT_TRUE(Has(sounds, "continued"));
    ASSERT_NE(panel->temp.get(), nullptr) << "the loop is kept to be stopped";
    EXPECT_TRUE(panel->temp->loop);

    // The seconds count down on the panel; closing it does not stop them.
    Advance(10);
    EXPECT_EQ(TextOf(kProgress).substr(0, 3), "19:");
    EXPECT_EQ(TextOf(kUses), TextOf(kProgress));
    TapOn(kBK + "/Close");
    EXPECT_FALSE(Shown(kPanel));

    // A part upgrade with no energy at all: free while it runs.
    player().energy = "0";
    const int level = GameDataManager::GetInstance()._level.data[0];
    Advance(1.1);  // the part panel redraws once a second and lights the button
    TapOn("Canvas/Bot/MainScreen/BotPanel/Scroll View/Content/right1/Row0/ID:111");
    EXPECT_GT(GameDataManager::GetInstance()._level.data[0], level);
    EXPECT_EQ(player().energy, "0");

    TakeEvents();
    reminders.clear();
    const engine::Handle<AudioSource> loop = panel->temp;
    Advance(19.5);
    EXPECT_FALSE(game().WhoseYourdaddy);
    EXPECT_FALSE(panel->Using);
    EXPECT_EQ(panel->FireTime, FirePanel::kSeconds);
    EXPECT_EQ(player().AddTimes, 0) << "the next Allspark needs 25 new videos";
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"AdsAdd", "AllsparkChange"}));
    EXPECT_EQ(reminders,
              std::vector<std::string>{"Allspark time is over, you can unlock it again"});
    EXPECT_FALSE(Shown(kGlow));
    EXPECT_FALSE(At(kBK + "/Infine_Image")->activeSelf());
    EXPECT_EQ(panel->temp.get(), nullptr);
    EXPECT_FALSE(loop && loop->isPlaying()) << "the loop stops with the Allspark";
    EXPECT_FALSE(Has(Sounds(), "continued"));
    EXPECT_EQ(TextOf(kUses), "0/1");

    // The next part upgrade costs energy again.
    const int after = GameDataManager::GetInstance()._level.data[0];
    Advance(1.1);
    TapOn("Canvas/Bot/MainScreen/BotPanel/Scroll View/Content/right1/Row0/ID:111");
    EXPECT_EQ(GameDataManager::GetInstance()._level.data[0], after);

    // With no use left the button is off and counts down to midnight.
    Open();
    EXPECT_FALSE(Interactable(kButton));
    EXPECT_EQ(TextOf(kButtonText), "       12:0:0");
    wall->AdvanceSeconds(3599);
    Advance(1.1);
    EXPECT_EQ(TextOf(kButtonText), "       11:0:1");
    EXPECT_EQ(TextOf(kProgress), "");
}

TEST_F(Allspark, AnExtraUseFromTheLuckyDrawCanBeSwitchedOnAtOnce) {
    daily().firetimes = 0;
    EventCenter::GetInstance().EvenTrigger("AllsparkChange");
    player().AddTimes = 25;
    Open();
    EXPECT_EQ(TextOf(kUses), "0/1");
    EXPECT_FALSE(Interactable(kButton));
    TapOn(kBK + "/Close");

    // The wheel's Allspark box.
    draws.next = {90};
    player().LuckyTimes = 0;
    player().diamond = 5;
    EventCenter::GetInstance().EvenTrigger("LuckyChange");
    TapOn("Canvas/Bot/MainScreen/LeftPanel/button_Left4");
    Settle();
    TapOn("Canvas/Mid/LuckyTimePanel/BK/Wheel/One_Button");
    EXPECT_EQ(daily().Extrafire, 1);
    Advance(6);
    EXPECT_EQ(TextOf(kUses), "1/2") << "redrawn when the wheel stops";
    TapOn("Canvas/Top/AwardPanel/Kuang/Comfirm_Button");
    TapOn("Canvas/Mid/LuckyTimePanel/BK/Close");

    Open();
    ASSERT_TRUE(Interactable(kButton));
    EXPECT_EQ(TextOf(kButtonText), "  Active");
    TapOn(kButton);
    EXPECT_TRUE(game().WhoseYourdaddy);
    EXPECT_EQ(daily().Extrafire, 0);
    EXPECT_EQ(daily().firetimes, 0);

    // A video for another screen while it runs, with a use still left for later, leaves the
    // running button alone: a second Allspark cannot be started over the first.
    daily().Extrafire = 1;
    player().AddTimes += 1;
    EventCenter::GetInstance().EvenTrigger("AdsAdd");
    EXPECT_FALSE(Interactable(kButton));
    EXPECT_EQ(TextOf(kButtonText), " Actived");
    EXPECT_EQ(TextOf(kBK + "/Des1_Text"), "Allspark is actived, hurry up and upgrade Mecha now");
    TapOn(kButton);
    EXPECT_EQ(daily().Extrafire, 1) << "the spare use is kept";
}

TEST_F(Allspark, QuittingDuringAnAllsparkKeepsTheUseSpentAndTheVideos) {
    player().AddTimes = 25;
    Open();
    TapOn(kButton);
    Advance(5);
    ASSERT_TRUE(game().WhoseYourdaddy);
    game().OnQuit();
    const auto saved_player = nlohmann::json::parse(store->GetString("PlayerData", "{}"));
    const auto saved_day = nlohmann::json::parse(store->GetString("DailyData", "{}"));
    EXPECT_EQ(saved_player.value("AddTimes", -1), 25) << "cleared only when an Allspark ends";
    EXPECT_EQ(saved_day.value("firetimes", -1), 0);
    EXPECT_EQ(saved_player.count("WhoseYourdaddy"), 0u) << "a restart runs no Allspark";
}

}  // namespace
