// The side menu in the real game scene: its buttons, the hidden Revolution button, the set-up
// it does for the daily tasks, and the language it passes on to the screens that do not listen.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log.h"
#include "screens/left_panel.h"
#include "tests/screens/screen_scene.h"
#include "upgrades/bot_panel.h"
#include "upgrades/right5.h"

namespace {

const std::string kMenu = "Canvas/Bot/MainScreen/LeftPanel";

// Stands in for a feature panel another screen builds: it writes down what the menu asks.
class FakePanel : public Basepanel {
  public:
    std::vector<std::string>* log = nullptr;
    void ChangeLan(const std::any& info) override {
        const int* lan = std::any_cast<int>(&info);
        Write("lan" + std::to_string(lan ? *lan : -1));
    }
    void Write(const std::string& what) {
        if (log) log->push_back(gameObject().name() + ":" + what);
    }
};

class SideMenu : public ScreenScene {
  protected:
    // Stand-ins for the booster panels, in place of the real ones at the places the menu looks
    // for them, made before it first shows: they write down what the menu asks. The daily tasks
    // and the Revolution are the real ones.
    void StartWithFeaturePanels() {
        world->LoadScene("Scenes/Game");
        engine::GameObject* mid = At("Canvas/Mid");
        for (const char* name : {"TimeTravel", "LuckyTimePanel", "CrazyPanel", "OffPanel"}) {
            if (engine::GameObject* real = world->Find(std::string("Canvas/Mid/") + name))
                world->scene().DestroyImmediate(real);
            auto* panel = mid->scene().CreateObject(name, mid)->AddComponent<FakePanel>();
            panel->log = &calls;
        }
        heard =
            GameManager::events.timeTravelGuideDone.Connect([this] { calls.push_back("Xiaohui"); });
        Frame();
        Frame();
        PutAwayLoginReward();
    }
    // The scene reads the saved player when it starts: a player past the tutorial.
    void SaveRevolutionFlag(bool flag) {
        player().Guide = false;
        player().ReBornButton = flag;
        GameDataManager::GetInstance().SaveByPlayerfres();
    }
    void TearDown() override {
        heard.Disconnect();
        ScreenScene::TearDown();
    }
    engine::Connection heard;
    void Tap(const char* button) {
        TapOn(kMenu + "/" + button);
        Settle();
    }

    std::vector<std::string> calls;
};

TEST_F(SideMenu, RevolutionButtonWaitsForItsFlag) {
    struct Case {
        bool flag;
        bool shown;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.flag);
        SaveRevolutionFlag(c.flag);
        Start();
        EXPECT_EQ(Shown(kMenu + "/button_Left2"), c.shown);
        for (const char* other :
             {"button_Left1", "button_Left3", "button_Left4", "button_Left5", "button_Left6"})
            EXPECT_TRUE(Shown(kMenu + "/" + other)) << other;
    }
}

TEST_F(SideMenu, AHiddenButtonLeavesNoGapAndItsRowComesBackWithTheOffer) {
    // The drawn tops of the buttons, and of each red dot by the button it belongs to.
    const std::pair<int, int> dots[] = {{0, 1}, {1, 3}, {4, 4}, {2, 5}, {5, 6}};
    auto top = [this](const std::string& path) { return At(path)->placement().DrawRect().y; };
    auto button = [](int k) { return kMenu + "/button_Left" + std::to_string(k); };
    auto dot = [](int d) { return kMenu + "/RedSys/Red" + std::to_string(d); };

    SaveRevolutionFlag(true);
    Start();
    std::vector<float> place(7), dot_offset(6);
    for (int k = 1; k <= 6; ++k) place[k] = top(button(k));
    for (auto [d, k] : dots) dot_offset[d] = top(dot(d)) - place[k];
    const float highlight = top(kMenu + "/Gexin");

    SaveRevolutionFlag(false);
    Start();
    ASSERT_FALSE(Shown(button(2)));
    auto expect_rows = [&](const std::vector<int>& order) {
        for (size_t slot = 0; slot < order.size(); ++slot) {
            SCOPED_TRACE(order[slot]);
            EXPECT_FLOAT_EQ(top(button(order[slot])), place[slot + 1]);
        }
        for (auto [d, k] : dots)
            EXPECT_FLOAT_EQ(top(dot(d)) - top(button(k)), dot_offset[d]) << "Red" << d;
    };
    {
        SCOPED_TRACE("the buttons below the hidden one move up");
        expect_rows({1, 3, 4, 5, 6});
    }
    // The game clock shows the Revolution offer's highlight in the hidden button's place.
    At(kMenu + "/Gexin")->SetActive(true);
    Frame();
    {
        SCOPED_TRACE("the offer takes its row back");
        for (int k : {1, 3, 4, 5, 6}) EXPECT_FLOAT_EQ(top(button(k)), place[k]) << k;
        EXPECT_FLOAT_EQ(top(kMenu + "/Gexin"), highlight);
    }
    At(kMenu + "/Gexin")->SetActive(false);
    Frame();
    {
        SCOPED_TRACE("and gives it up again");
        expect_rows({1, 3, 4, 5, 6});
    }
}

TEST_F(SideMenu, EveryLabelSitsClearOfTheOtherButtonsAndTheirBadges) {
    SaveRevolutionFlag(true);
    Start();
    auto overlap = [](const engine::RectF& a, const engine::RectF& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    std::vector<engine::RectF> buttons, badges;
    for (int k = 1; k <= 6; ++k)
        buttons.push_back(At(kMenu + "/button_Left" + std::to_string(k))->placement().DrawRect());
    for (int k = 0; k <= 5; ++k)
        badges.push_back(At(kMenu + "/RedSys/Red" + std::to_string(k))->placement().DrawRect());
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        EventCenter::GetInstance().EvenTrigger("ChangeLan", language);
        for (int k = 1; k <= 6; ++k) {
            SCOPED_TRACE(k);
            const std::string path =
                kMenu + "/button_Left" + std::to_string(k) + "/Text" + std::to_string(k);
            auto* label = Get<engine::Text>(path);
            ASSERT_NE(label, nullptr);
            const engine::RectF rect = At(path)->placement().DrawRect();
            // The lines of the label (the Mecha's has two) about 1.2 font sizes each, centred
            // on its rect, with a few pixels of air around them.
            const float lines = k == 6 ? 2 : 1, air = 4;
            const float high = 1.2f * float(label->fontSize) * lines + 2 * air;
            const engine::RectF r{rect.x, rect.y + (rect.h - high) / 2, rect.w, high};
            for (size_t other = 0; other < buttons.size(); ++other) {
                if (int(other) + 1 == k) continue;
                EXPECT_FALSE(overlap(r, buttons[other])) << other + 1;
            }
            for (const engine::RectF& badge : badges) EXPECT_FALSE(overlap(r, badge));
        }
    }
}

TEST_F(SideMenu, EachButtonOpensItsPanelWithAClick) {
    SaveRevolutionFlag(true);
    Start();
    Sounds();
    engine::ScopedLogCapture log;
    struct Case {
        const char* button;
        const char* panel;
    };
    for (const Case& c :
         {Case{"button_Left3", "Canvas/Mid/TimeTravel"},
          Case{"button_Left4", "Canvas/Mid/LuckyTimePanel"},
          Case{"button_Left1", "Canvas/Mid/DailyTask"}, Case{"button_Left2", "Canvas/Mid/Reborn"},
          Case{"button_Left6", "Canvas/Mid/RobotPanel"},
          // Last: a first Fever time brings its guide over the screen.
          Case{"button_Left5", "Canvas/Mid/CrazyPanel"}}) {
        SCOPED_TRACE(c.button);
        Tap(c.button);
        EXPECT_TRUE(Shown(c.panel));
        const std::vector<std::string> sounds = Sounds();
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), "button_ui"), sounds.end());
        At(c.panel)->SetActive(false);
    }
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u);
}

TEST_F(SideMenu, SetsUpTheDailyTasksAndOpensEachFeaturePanel) {
    Record({"AdsAdd", "PartAdd", "SkillAdd", "CrazyAdd", "TimeTravel"});
    StartWithFeaturePanels();
    // The first launch's new day raises some of them again later.
    const auto raised = TakeEvents();
    ASSERT_GE(raised.size(), 5u);
    EXPECT_EQ(
        std::vector<std::string>(raised.begin(), raised.begin() + 5),
        (std::vector<std::string>{"AdsAdd", "PartAdd", "SkillAdd", "CrazyAdd", "TimeTravel"}));
    EXPECT_FALSE(At("Canvas/Mid/DailyTask")->activeSelf()) << "hidden once set up";

    player().ReBornButton = true;
    At(kMenu + "/button_Left2")->SetActive(true);  // as the Revolution would show it
    player().Guide = false;
    player().TimeTravelGuide = true;
    player().CrazyGuide = true;
    std::vector<std::string> guides;
    // The guides asked for, instead of their overlays.
    wiring.guides.clear();
    wiring.guides.push_back(GameManager::events.guideWanted.Connect(
        [&guides](std::string_view guide, std::string_view layer) {
            guides.push_back(std::string(guide) + "@" + std::string(layer));
        }));
    struct Case {
        const char* button;
        const char* panel;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"button_Left1", "DailyTask", {}},           {"button_Left2", "Reborn", {}},
        {"button_Left3", "TimeTravel", {"Xiaohui"}}, {"button_Left4", "LuckyTimePanel", {}},
        {"button_Left5", "CrazyPanel", {}},
    };
    calls.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Tap(c.button);
        EXPECT_TRUE(Shown(std::string("Canvas/Mid/") + c.panel));
        EXPECT_EQ(calls, c.calls);
        calls.clear();
        At(std::string("Canvas/Mid/") + c.panel)->SetActive(false);
    }
    EXPECT_FALSE(player().TimeTravelGuide) << "the Time travel guide is done with";
    EXPECT_EQ(guides, std::vector<std::string>{"UI/Guide4@SecondConmend"});

    // During the tutorial the Time travel button moves the tutorial on instead of popping in.
    std::vector<int> steps;
    wiring.tutorial.clear();
    wiring.tutorial.push_back(
        GameManager::events.tutorialStep.Connect([&steps](int step) { steps.push_back(step); }));
    player().Guide = true;
    Tap("button_Left3");
    EXPECT_EQ(steps, std::vector<int>{5});
    EXPECT_TRUE(Shown("Canvas/Mid/TimeTravel"));
}

TEST_F(SideMenu, PassesTheLanguageOnInOrderAndToAllFiveSkillPages) {
    StartWithFeaturePanels();
    ASSERT_NE(BotPanel::instance, nullptr);
    // Pages of Mechas not bought yet hear it too.
    std::vector<Right5*> pages;
    for (int mecha = 1; mecha <= 5; ++mecha) pages.push_back(BotPanel::instance->SkillPanel(mecha));
    const std::string top = "Canvas/Top/";
    struct Case {
        int language;
        const char* label1;
        const char* font;
        const char* skill;
        const char* confirm_title;
        const char* box_title;
        const char* warning_ok;
        const char* mecha_title;
    };
    const Case cases[] = {
        {0, "每日任务", "DroidSansChinese", "额外10%离线能量生产", "你确定吗？", "恭喜获得", "确定",
         "切换机体"},
        {1, "Daily Task", "Arial", "Extra 10% offline energy", "Are you sure？", "Congratulations",
         "OK", "Mecha"},
        // Another number changes nothing, but still reaches every screen.
        {7, "Daily Task", "Arial", "Extra 10% offline energy", "Are you sure？", "Congratulations",
         "OK", "Mecha"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Twice: the screens that listen as well hear it a second time, to no harm.
        for (int i = 0; i < 2; ++i) {
            calls.clear();
            EventCenter::GetInstance().EvenTrigger("ChangeLan", c.language);
        }
        const std::string l = "lan" + std::to_string(c.language);
        EXPECT_EQ(calls, (std::vector<std::string>{"TimeTravel:" + l, "CrazyPanel:" + l,
                                                   "LuckyTimePanel:" + l, "OffPanel:" + l}));
        auto* label = Get<engine::Text>(kMenu + "/button_Left1/Text1");
        EXPECT_EQ(label->text, c.label1);
        EXPECT_EQ(label->font, c.font);
        EXPECT_EQ(label->fontSize, 35);
        EXPECT_EQ(Get<engine::Text>(kMenu + "/button_Left6/Text6")->font, c.font);
        for (Right5* page : pages) {
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->b1Text1, c.skill);
        }
        EXPECT_EQ(TextOf(top + "ComformPanel/Kuang/Tital_Text"), c.confirm_title);
        EXPECT_EQ(TextOf(top + "EnergyBox/PriceWindow/Kuang/Title"), c.box_title);
        EXPECT_EQ(TextOf(top + "EnergyBox/PriceConfirm/Kuang/Button/confirm"), c.warning_ok);
        EXPECT_EQ(TextOf("Canvas/Mid/RobotPanel/BK/Window_Text"), c.mecha_title);
        // The daily tasks hear it only from the menu. (The Revolution dialog takes the saved
        // language each time it is prepared.)
        EXPECT_EQ(TextOf("Canvas/Mid/DailyTask/BK/Text"), c.label1);
    }
}

}  // namespace
