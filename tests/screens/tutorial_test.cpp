// The tutorial in the real game scene: a new player's save in memory, a headless world, taps
// through the input path at the places a finger would press.
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "core/long_long.h"
#include "core/records.h"
#include "engine/draw_list.h"
#include "engine/input.h"
#include "screens/guide_manager.h"
#include "screens/key_map.h"
#include "tests/screens/guide_scene.h"

using engine::GameObject;

namespace {

constexpr const char* kGuide = "Canvas/Mid/GuideManager";

class TutorialScene : public GuideScene {
  protected:
    void SetUp() override {
        GameWorld::SetUp();
        Load(true);
        guide = GuideManager::intance;
        ASSERT_NE(guide, nullptr);
    }
    bool Shown(const std::string& step) { return ShownAt(std::string(kGuide) + "/" + step); }
    void TapHole() { GuideScene::TapHole(*guide); }
    void ExpectHoleOver(std::string_view target) { GuideScene::ExpectHoleOver(*guide, target); }
    void PlayIntro() {
        TapAnywhere();
        TapAnywhere();
        TapAnywhere();
        Advance(5.1);
        ASSERT_TRUE(Shown("step03"));
        TapAnywhere();
        ASSERT_TRUE(Shown("step1"));
    }
    void PlayRepairs() {
        TapOn(std::string(kGuide) + "/step1");
        TapOn(std::string(kGuide) + "/step1");
        TapAnywhere();
        ASSERT_TRUE(Shown("click"));
    }
    // Crystal taps through the hole until the tutorial moves on to the arm.
    int PlayCrystal() {
        int taps = 0;
        while (!Shown("step2") && taps < 100) {
            TapHole();
            ++taps;
        }
        EXPECT_TRUE(Shown("step2"));
        return taps;
    }
    void PlayArm() {
        for (int i = 0; i < 200 && !Shown("step4"); ++i) TapHole();
        ASSERT_TRUE(Shown("step4"));
    }
    void PlayTimeTravel() {
        TapHole();
        ASSERT_TRUE(Shown("step5"));
        TapHole();
        Advance(0.3);  // the reward dialog's pop-in
        TapOn("Canvas/Top/AwardPanel/Kuang/Comfirm_Button");
        ASSERT_TRUE(Shown("step901"));
    }
    void PlaySkills() {
        TapHole();
        ASSERT_TRUE(Shown("step903"));
        TapHole();
        ASSERT_TRUE(Shown("step10"));
    }
    // Every step by taps at the holes, up to the last one's button.
    void PlayToTheLastStep() {
        PlayIntro();
        PlayRepairs();
        PlayCrystal();
        PlayArm();
        PlayTimeTravel();
        PlaySkills();
    }

    // Every pointing hand the tutorial shows lies whole on the canvas, its finger too.
    void ExpectHandsOnCanvas(const char* when) {
        SCOPED_TRACE(when);
        int hands = 0;
        std::function<void(GameObject&)> walk = [&](GameObject& o) {
            if (!o.activeInHierarchy()) return;
            if (o.name() == "Arrow") {
                ++hands;
                const engine::RectF r = o.placement().DrawRect();
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= engine::kCanvasWidth &&
                            r.y + r.h <= engine::kCanvasHeight)
                    << o.path() << " drawn at " << r.x << " " << r.y << " " << r.w << " " << r.h;
            }
            for (size_t i = 0; i < o.childCount(); ++i) walk(*o.GetChild(i));
        };
        walk(*At(kGuide));
        EXPECT_EQ(hands, 1);
    }

    // A hidden stand-in for the login reward, which the game clock shows.
    GameObject* LoginRewardStandIn() {
        GameObject* daily = world->CreateObject("DailyPriceStandIn", At("Canvas/Mid"));
        daily->SetActive(false);
        game().DailyPrice = daily;
        return daily;
    }

    GuideManager* guide = nullptr;
};

TEST_F(TutorialScene, ANewPlayerSeesOnlyTheIntroWithTheGameUiHidden) {
    EXPECT_EQ(load_errors, 0u) << Errors();
    EXPECT_TRUE(Shown(""));
    EXPECT_TRUE(Shown("step0"));
    for (const char* ui : {"TopPanel", "LeftPanel", "BotPanel"}) {
        SCOPED_TRACE(ui);
        EXPECT_FALSE(At(std::string("Canvas/Bot/MainScreen/") + ui)->activeInHierarchy());
    }
    EXPECT_EQ(Sent("BX014"), 1u);
    EXPECT_FALSE(game().ticking()) << "no income and no save during the tutorial";
    // A width of zero in mastRect is how the guide says there is no hole.
    EXPECT_EQ(guide->mastRect.w, 0) << "no hole in the intro";
}

TEST_F(TutorialScene, IntroTapsAdvanceAndTheAttackEndsFiveSecondsLaterWhateverThePlayerDoes) {
    TapAnywhere();
    EXPECT_TRUE(Shown("step01"));
    EXPECT_FALSE(Shown("step0"));
    EXPECT_FALSE(Shown("Gaosi"));
    TapAnywhere();
    EXPECT_TRUE(Shown("step02"));
    // Taps during the attack change nothing; the next step comes 5 s after it began.
    for (int i = 0; i < 4; ++i) {
        // Four rounds of 1.2 s make 4.8 s, just short of the end of the attack; the 0.3 s after
        // the loop brings it to 5.1 s. If the taps restarted or shortened the wait, one of the
        // checks on either side would fail.
        Advance(1.2);
        TapAnywhere();
        EXPECT_TRUE(Shown("step02"));
        EXPECT_FALSE(Shown("step03"));
    }
    Advance(0.3);
    EXPECT_TRUE(Shown("step03"));
    EXPECT_FALSE(Shown("step02"));
    TapAnywhere();
    EXPECT_TRUE(Shown("step1"));
    EXPECT_TRUE(At("Canvas/Bot/MainScreen/TopPanel")->activeInHierarchy());
    EXPECT_TRUE(At("Canvas/Bot/MainScreen/BotPanel")->activeInHierarchy());
}

TEST_F(TutorialScene, TheFirstRepairIsFreeAndTheSecondFailsForLackOfEnergy) {
    PlayIntro();
    // Part rows count from 0 and their IDs from 111, so row 0 is ID:111, row 1 is ID:112 and row 2
    // is ID:113.
    ExpectHoleOver(std::string(GuideManager::kPartButton) + "0/ID:111");
    TapOn(std::string(kGuide) + "/step1");
    EXPECT_EQ(GameDataManager::GetInstance()._level.data[0], 1);
    EXPECT_EQ(player().energy, "10") << "the first repair costs nothing";
    EXPECT_TRUE(reminders.empty());
    EXPECT_TRUE(GameDataManager::GetInstance().lockList.UnLock[1]) << "the arm opens";
    TapOn(std::string(kGuide) + "/step1");
    EXPECT_EQ(reminders.size(), 1u) << "the not-enough-energy prompt";
    EXPECT_TRUE(Shown("textsetp1"));
    EXPECT_TRUE(Shown("iconenergy"));
    // The step number is not the name of the object on screen and does not simply rise: it is 0 at
    // step1, 5 after the failed repair, 6 on the crystal and 0 again at step2.
    EXPECT_EQ(guide->step, 5);
    EXPECT_EQ(player().energy, "10");
    // A third press on the spent icon is a tap like any other: on to the crystal.
    TapOn(std::string(kGuide) + "/step1");
    EXPECT_TRUE(Shown("click"));
    EXPECT_EQ(reminders.size(), 1u);
}

TEST_F(TutorialScene, TapsOutsideTheHoleDoNothingWhileTheTutorialWaitsForAControl) {
    PlayIntro();
    // step 0: only the repair icon moves the tutorial on; the part rows below stay untouched.
    const auto levels = GameDataManager::GetInstance()._level.data;
    TapAnywhere();
    TapOn(std::string(GuideManager::kPartButton) + "2/ID:113");
    TapOn("Canvas/Bot/MainScreen/TopPanel/Click");
    EXPECT_EQ(guide->step, 0);
    EXPECT_TRUE(Shown("step1"));
    EXPECT_EQ(player().energy, "10") << "the crystal is under the overlay";
    // Compared with the levels taken before the three taps, so a purchase in any row would show.
    EXPECT_EQ(GameDataManager::GetInstance()._level.data, levels);

    PlayRepairs();
    PlayCrystal();
    PlayArm();
    PlayTimeTravel();
    TapHole();
    // The number runs ahead of the object here: step is 904 while step903 is on screen.
    ASSERT_EQ(guide->step, 904);
    const std::string energy = player().energy;
    TapAnywhere();
    TapOn("Canvas/Bot/MainScreen/BotPanel/Tabs/Tab1");
    EXPECT_TRUE(Shown("step903"));
    EXPECT_EQ(guide->step, 904);
    EXPECT_EQ(player().energy, energy);
}

TEST_F(TutorialScene, TheCrystalStepEndsAtTheFirstTapAfterThreeDigitsAndOnlyOnce) {
    PlayIntro();
    PlayRepairs();
    ExpectHoleOver(GuideManager::kCrystal);
    // 10 energy and 4 a tap: the 23rd tap makes 102, the next tap moves on.
    for (int i = 0; i < 22; ++i) TapHole();
    // 10 + 22 * 4 = 98, still two digits.
    EXPECT_EQ(player().energy, "98");
    EXPECT_TRUE(Shown("click"));
    TapHole();
    EXPECT_EQ(player().energy, "102");
    // The tap that reaches 102 does not end the step itself; the energy has to be at three digits
    // before a tap for that tap to move on.
    EXPECT_TRUE(Shown("click"));
    EXPECT_EQ(guide->step, 6);
    TapHole();
    EXPECT_TRUE(Shown("step2"));
    EXPECT_FALSE(Shown("click"));
    // IsStep6 records that the crystal step is over. The step number cannot, since it returns to
    // the 0 it had during the first repair.
    EXPECT_TRUE(guide->IsStep6);
    EXPECT_EQ(guide->step, 0);
    ExpectHoleOver(std::string(GuideManager::kPartButton) + "1/ID:112");
    // Three digits again later do not bring the crystal step back.
    player().energy = "500";
    // A frame and then a tap, so that both the per-frame code and the tap handling get to see the
    // 500.
    Frame();
    TapAnywhere();
    EXPECT_EQ(guide->step, 0);
    EXPECT_TRUE(Shown("step2"));
}

TEST_F(TutorialScene, KeysAreFingersToTheTutorialSpaceTapsTheCrystalEscapeClosesNothing) {
    KeyMap keys;
    auto key = [&](engine::Key k) {
        world->input().PressKey(k);
        keys.Apply(*world);
        Frame();
        bridge.DeliverPending();
    };
    PlayIntro();
    // step 0 waits for the repair icon: the crystal under the overlay takes no key either.
    key(engine::Key::Space);
    EXPECT_EQ(player().energy, "10");
    EXPECT_TRUE(Shown("step1"));
    PlayRepairs();
    ASSERT_TRUE(Shown("click"));
    const int step = guide->step;
    const auto tabs = BotPanel::instance->IsOn;
    for (engine::Key k : {engine::Key::Escape, engine::Key::Digit5, engine::Key::Digit2}) {
        key(k);
        EXPECT_TRUE(Shown("click")) << static_cast<int>(k);
    }
    EXPECT_EQ(guide->step, step);
    EXPECT_EQ(BotPanel::instance->IsOn, tabs) << "the tabs are under the overlay";
    EXPECT_EQ(player().energy, "10");
    // The hole is over the crystal: Space taps it as the finger would (4 a tap).
    key(engine::Key::Space);
    EXPECT_EQ(player().energy, "14");
    EXPECT_TRUE(Shown("click"));
}

TEST_F(TutorialScene, APlayerWhoTapsTheArmUntilTheEnergyRunsOutMovesOnAtOnce) {
    PlayIntro();
    PlayRepairs();
    PlayCrystal();
    const std::string bubble = TextOf(std::string(kGuide) + "/step2/Bubble/Text");
    EXPECT_NE(bubble.find("until the energy runs out"), std::string::npos) << bubble;
    auto& data = GameDataManager::GetInstance();
    const size_t prompts = reminders.size();
    // As the bubble says: each tap buys a level while the energy lasts, and the hand stays.
    int bought = 0;
    for (; bought < 200 && reminders.size() == prompts; ++bought) {
        const int level = data._level.data[1];
        TapHole();
        if (reminders.size() != prompts) break;
        EXPECT_EQ(data._level.data[1], level + 1);
        EXPECT_TRUE(Shown("step2")) << "the hand stays on the arm while energy is left";
    }
    EXPECT_GT(bought, 1) << "the crystal's energy buys several levels";
    // The press that finds the energy spent is the last one of the step.
    EXPECT_EQ(reminders.size(), prompts + 1);
    EXPECT_TRUE(Shown("step4"));
    EXPECT_FALSE(Shown("step2"));
}

TEST_F(TutorialScene, AWholeTutorialByTapsAtTheHolesEndsWithTheStartingEnergyAndTheTick) {
    GameObject* daily = LoginRewardStandIn();
    PlayIntro();
    PlayRepairs();
    PlayCrystal();
    PlayArm();
    EXPECT_EQ(reminders.size(), 2u) << "the repair icon's and the arm's lack of energy";
    ExpectHoleOver(GuideManager::kTimeTravelButton);
    const int tickets = player().TimeTravl;
    PlayTimeTravel();
    EXPECT_EQ(player().TimeTravl, tickets - 1) << "the free time travel spends the ticket";
    EXPECT_EQ(GameDataManager::GetInstance()._dailyData.TimeTravelTimes, 1);
    PlaySkills();
    EXPECT_EQ(Sent("BX015"), 1u);
    EXPECT_EQ(guide->mastRect.w, 0) << "the last step has no hole";

    const std::string before = player().energy;
    EXPECT_FALSE(game().ticking());
    TapOn(std::string(kGuide) + "/step10/Button");
    EXPECT_FALSE(player().Guide);
    EXPECT_FALSE(Shown(""));
    EXPECT_TRUE(game().ticking());
    // The tick's first run pays one second of production at once.
    EXPECT_EQ(player().energy,
              LongLong::Plus(LongLong::Plus(before, "1000000000"), game().Produce()));
    // The gift shows in the reward dialog, and the login reward waits for its OK.
    const std::string award = "Canvas/Top/AwardPanel";
    ASSERT_TRUE(ShownAt(award));
    EXPECT_EQ(At(award + "/Kuang/Num_Text")->GetComponent<engine::Text>()->text, "1B");
    EXPECT_EQ(At(award + "/Kuang/Price_Text")->GetComponent<engine::Text>()->text,
              "You earned Energy ");
    EXPECT_FALSE(daily->activeSelf());
    Advance(1.1);
    EXPECT_FALSE(daily->activeSelf()) << "no login reward over the gift";
    Advance(5);
    EXPECT_FALSE(daily->activeSelf());
    TapOn(award + "/Kuang/Comfirm_Button");
    Advance(0.5);
    EXPECT_FALSE(ShownAt(award));
    EXPECT_TRUE(daily->activeSelf()) << "the login reward once the gift is confirmed";
    EXPECT_TRUE(engine::Prefs().HasKey("LastTime")) << "the first tick saved";
}

// The hands stay whole where their targets lie at the canvas's right edge (the crystal, the
// Upgrade tab), still pointing at the target.
TEST_F(TutorialScene, EveryStepsHandLiesOnTheCanvasAndPointsAtItsTarget) {
    const auto points_at_target = [&](const char* step) {
        ASSERT_NE(guide->Target(), nullptr);
        const engine::RectF t = guide->Target()->placement().DrawRect();
        const engine::Vec2 tip = HandTip(*At(std::string(kGuide) + "/" + step + "/Arrow"));
        EXPECT_TRUE(tip.x > t.x - 40 && tip.x < t.x + t.w + 40 && tip.y > t.y - 40 &&
                    tip.y < t.y + t.h + 40)
            << step << ": finger at " << tip.x << " " << tip.y;
    };
    ExpectHandsOnCanvas("intro");
    PlayIntro();
    ExpectHandsOnCanvas("first repair");
    PlayRepairs();
    ExpectHandsOnCanvas("crystal");
    points_at_target("click");
    PlayCrystal();
    ExpectHandsOnCanvas("arm");
    PlayArm();
    ExpectHandsOnCanvas("time travel button");
    TapHole();
    ASSERT_TRUE(Shown("step5"));
    ExpectHandsOnCanvas("free time travel");
    TapHole();
    Advance(0.3);  // the reward dialog's pop-in
    TapOn("Canvas/Top/AwardPanel/Kuang/Comfirm_Button");
    ExpectHandsOnCanvas("Upgrade tab");
    points_at_target("step901");
    TapHole();
    ExpectHandsOnCanvas("skill");
}

// The attack's alarm is a red glow at the edges: its picture is light, so the tint shows.
TEST_F(TutorialScene, TheAttacksAlarmIsDrawnRed) {
    TapAnywhere();
    TapAnywhere();
    ASSERT_TRUE(Shown("step02"));
    const auto* image = At(std::string(kGuide) + "/step02")->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    const engine::DrawImage* drawn = nullptr;
    const engine::DrawList list = world->CollectDrawList();
    for (const auto& command : list.commands)
        if (const auto* d = std::get_if<engine::DrawImage>(&command);
            d && d->sprite == image->sprite)
            drawn = d;
    ASSERT_NE(drawn, nullptr) << "the alarm is not drawn";
    // The colour of the picture's most opaque stop, times the tint.
    std::ifstream in(std::string(GORVATH_ASSETS_DIR) + "/" + drawn->sprite + ".svg");
    const std::string svg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::regex stop(R"re(stop-color="#([0-9a-fA-F]{6})" stop-opacity="([0-9.]+)")re");
    float opacity = 0;
    engine::Color edge{0, 0, 0, 0};
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), stop); it != std::sregex_iterator();
         ++it) {
        const float a = std::stof((*it)[2]);
        if (a <= opacity) continue;
        opacity = a;
        const unsigned rgb = std::stoul((*it)[1], nullptr, 16);
        edge = {float(rgb >> 16) / 255, float((rgb >> 8) & 255) / 255, float(rgb & 255) / 255, a};
    }
    ASSERT_GT(opacity, 0) << drawn->sprite;
    const engine::Color c{edge.r * drawn->color.r, edge.g * drawn->color.g, edge.b * drawn->color.b,
                          edge.a * drawn->color.a};
    EXPECT_GT(c.r, 0.7f);
    EXPECT_LT(c.g, 0.3f);
    EXPECT_LT(c.b, 0.3f);
    EXPECT_GT(c.a, 0.4f) << "the alarm shows";
}

// The intro's language switch: Chinese at once on every screen, kept alone in the save, so the
// tutorial that starts over after the game was killed speaks Chinese from its first bubble.
TEST_F(TutorialScene, TheIntrosLanguageSwitchTurnsTheTutorialChineseAndSurvivesARestart) {
    Listen({"ChangeLan"}, true);
    const std::string bubble = std::string(kGuide) + "/step0/Bubble/Text";
    const std::string chinese = std::string(kGuide) + "/step0/Language/LanChinese";
    EXPECT_EQ(player().Language, _Language::english) << "a new player starts in English";
    EXPECT_NE(TextOf(bubble).find("Welcome"), std::string::npos);
    auto others = store->values;
    TapOn(chinese);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"ChangeLan:0"});
    EXPECT_TRUE(Shown("step0")) << "the switch does not move the tutorial on";
    EXPECT_EQ(TextOf(bubble), "欢迎来带Gorvath\r\n您面前的是强大的是机甲英雄！");
    EXPECT_EQ(At(bubble)->GetComponent<engine::Text>()->font, "DroidSansChinese");
    EXPECT_EQ(TextOf("Canvas/Bot/MainScreen/LeftPanel/button_Left3/Text3"), "时间旅行");
    EXPECT_EQ(At(chinese)->GetComponent<engine::Image>()->sprite, "Sprites/UI/button_yellow");
    // Saved at once, and nothing else: no progress, no time, no other record.
    ASSERT_TRUE(store->HasKey("PlayerData"));
    auto now = store->values;
    others.erase("PlayerData");
    now.erase("PlayerData");
    EXPECT_EQ(now, others);
    EXPECT_FALSE(store->HasKey("LastTime"));
    EXPECT_FALSE(store->HasKey("Level"));
    Player saved;
    ASSERT_TRUE(FromJson(store->GetString("PlayerData", ""), saved).clean());
    EXPECT_EQ(saved.Language, _Language::chinese);
    EXPECT_TRUE(saved.Guide);
    EXPECT_EQ(saved.energy, Player{}.energy);

    PlayIntro();
    Relaunch();
    guide = GuideManager::intance;
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(Shown("step0")) << "the tutorial starts over";
    EXPECT_EQ(player().Language, _Language::chinese);
    EXPECT_EQ(TextOf(bubble), "欢迎来带Gorvath\r\n您面前的是强大的是机甲英雄！");
    EXPECT_EQ(GameDataManager::GetInstance()._level.data[0], 0) << "the free repair again";
    // And back: English is one tap away.
    TapOn(std::string(kGuide) + "/step0/Language/LanEnglish");
    EXPECT_NE(TextOf(bubble).find("Welcome"), std::string::npos);
    EXPECT_EQ(TextOf("Canvas/Bot/MainScreen/LeftPanel/button_Left3/Text3"), "TIME TRAVEL");
    ASSERT_TRUE(FromJson(store->GetString("PlayerData", ""), saved).clean());
    EXPECT_EQ(saved.Language, _Language::english);
}

// A player who confirms the gift at once still gets the login reward a second after the finish.
TEST_F(TutorialScene, TheLoginRewardComesASecondAfterTheFinishWhenTheGiftIsConfirmedAtOnce) {
    GameObject* daily = LoginRewardStandIn();
    PlayToTheLastStep();
    TapOn(std::string(kGuide) + "/step10/Button");
    Advance(0.3);  // the reward dialog's pop-in
    TapOn("Canvas/Top/AwardPanel/Kuang/Comfirm_Button");
    Advance(0.4);
    EXPECT_FALSE(ShownAt("Canvas/Top/AwardPanel"));
    EXPECT_FALSE(daily->activeSelf());
    Advance(0.4);
    EXPECT_TRUE(daily->activeSelf()) << "the login reward a second after the finish";
}

// The shop and the settings dialog stay out of the tutorial: taps on their top bar buttons and
// the gem prompt do not open them, and whatever shows them, the overlay takes the taps on them.
TEST_F(TutorialScene, TheShopAndTheSettingsStayShutAndUnderTheOverlay) {
    const std::string bar = "Canvas/Bot/MainScreen/TopPanel/TopBar/";
    const std::string store = "Canvas/Mid/StorePanel", setting = "Canvas/Mid/SettingPanel";
    const auto tap_top_bar = [&](const char* when) {
        SCOPED_TRACE(when);
        TapOn(bar + "Store_Button");
        TapOn(bar + "Setting_Button");
        EXPECT_FALSE(ShownAt(store));
        EXPECT_FALSE(ShownAt(setting));
    };
    // Switches each panel on directly, past the game's own buttons, and taps its close button. A
    // panel that stays active proves the tap never reached that button.
    const auto shown_under_overlay = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const std::string& close : {store + "/bk/Close", setting + "/Kuang/Close"}) {
            // Two parents up from the button is the panel itself: StorePanel/bk/Close leads to
            // StorePanel, SettingPanel/Kuang/Close to SettingPanel.
            GameObject* panel = At(close)->parent()->parent();
            panel->SetActive(true);
            TapOn(close);
            EXPECT_TRUE(panel->activeSelf()) << close << " took the tap";
            // Must be hidden again, or the next tap_top_bar would find the panel shown and fail.
            panel->SetActive(false);
        }
    };
    tap_top_bar("intro");
    PlayIntro();
    tap_top_bar("first repair");
    shown_under_overlay("first repair");
    PlayRepairs();
    tap_top_bar("crystal");
    // Called directly, since running out of gems is not part of the tutorial's path.
    game().NoDiamond();
    EXPECT_FALSE(ShownAt(store)) << "the gem prompt during the tutorial";
    PlayCrystal();
    PlayArm();
    tap_top_bar("time travel");
    PlayTimeTravel();
    PlaySkills();
    tap_top_bar("last step");
    // Repeated here because the last step has no hole, while the first repair has one over a part
    // row.
    shown_under_overlay("last step");

    TapOn(std::string(kGuide) + "/step10/Button");
    ASSERT_FALSE(player().Guide);
    // The same button path as in tap_top_bar, which shows that the earlier taps were aimed at a
    // working button and were held back by the tutorial.
    TapOn(bar + "Store_Button");
    EXPECT_TRUE(ShownAt(store)) << "the shop opens once the tutorial is done";
}

// The steps over a control leave its own captions to it: no second level over the arm's button,
// no second "Upgrade" over the Upgrade tab.
TEST_F(TutorialScene, AStepOverAControlDrawsNoCopyOfItsCaption) {
    const auto drawn = [this](auto match) {
        int n = 0;
        for (const auto& command : world->CollectDrawList().commands)
            if (const auto* t = std::get_if<engine::DrawText>(&command); t && match(t->text)) ++n;
        return n;
    };
    PlayIntro();
    PlayRepairs();
    PlayCrystal();
    ASSERT_TRUE(Shown("step2"));
    EXPECT_EQ(drawn([](const std::string& t) { return t.starts_with("lv."); }), 0);
    EXPECT_EQ(drawn([](const std::string& t) { return t == "Lv.0"; }), 1) << "the arm's own row";
    PlayArm();
    PlayTimeTravel();
    ASSERT_TRUE(Shown("step901"));
    EXPECT_EQ(drawn([](const std::string& t) { return t == "Upgrade"; }), 1);
}

// A first start's unlock notices wait for the end of the tutorial: the tutorial's own lessons
// come first, then the player hears what the start unlocked, once.
class TutorialToasts : public TutorialScene {
  protected:
    Reminders KeepReminders() const override { return Reminders::Listed; }
};

TEST_F(TutorialToasts, TheFirstStartsUnlockNoticeComesWhenTheTutorialEnds) {
    const std::string notice = "system:Iron Torso Frame Unlock";
    const auto count = [&] { return std::count(reminders.begin(), reminders.end(), notice); };
    EXPECT_EQ(count(), 0) << "not over the intro";
    PlayToTheLastStep();
    EXPECT_EQ(count(), 0) << "not during the tutorial";
    TapOn(std::string(kGuide) + "/step10/Button");
    ASSERT_FALSE(player().Guide);
    EXPECT_EQ(count(), 1);
    Advance(3);
    EXPECT_EQ(count(), 1) << "told once";
}

}  // namespace
