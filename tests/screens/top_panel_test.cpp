// The top bar in the real game scene, on a save whose player has taken today's login reward.
#include "screens/top_panel.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/long_long.h"
#include "core/tables.h"
#include "core/tools.h"
#include "tests/fixtures/game_scene.h"

using engine::GameObject;

namespace {

constexpr const char* kTop = "Canvas/Bot/MainScreen/TopPanel";

// Fixture that opens the main screen and works on one TopPanel. Tests change the player's data
// directly, then tap, raise an event or advance time, and read the result back from the bar's
// texts. `top` belongs to the loaded scene, so it has to be looked up again after each load; a
// pointer kept from before a relaunch would refer to the earlier scene.
class TopBarScene : public GameScene {
  protected:
    // The language test reads the welcome toast from Canvas/System/Reminder/Text, so reminders
    // have to stay on in this fixture.
    Reminders KeepReminders() const override { return Reminders::Shown; }

    void SetUp() override {
        GameScene::SetUp();
        LoadMainScreen();
        FindTopBar();
    }
    // Quits and opens the game scene again as a new process on the same save.
    void Relaunch() {
        // The qualified name matters: a plain Relaunch() would call this same method without end.
        GameScene::Relaunch();
        FindTopBar();
    }
    void FindTopBar() {
        top = world->Find(kTop)->GetComponent<TopPanel>();
        ASSERT_NE(top, nullptr);
    }

    engine::Text* TextAt(const std::string& path) {
        GameObject* o = world->Find(std::string(kTop) + "/" + path);
        return o ? o->GetComponent<engine::Text>() : nullptr;
    }
    // Takes a path below kTop, not one from Canvas. A missing text yields a marker holding the
    // path, so a comparison fails with the place named instead of crashing on null.
    std::string TextOf(const std::string& path) {
        engine::Text* t = TextAt(path);
        return t ? t->text : "<missing " + path + ">";
    }
    // A level without a table row gives -1, which callers can tell from a real yield by checking
    // that it is above 0.
    int64_t TapEnergyOf(int level) {
        const ButtonCons2* row = GameDataMgr::GetInstance().GetButtonCon2(level);
        return row ? row->ClickEnerge : -1;
    }

    // Active pooled objects made from `prefab` with their texts.
    std::vector<std::string> Shown(const std::string& prefab) {
        std::vector<std::string> out;
        for (engine::Text* t :
             world->Find("Canvas")->GetComponentsInChildren<engine::Text>(false)) {
            // The text has to be a direct child of the pooled object, which carries the prefab
            // path as its name. Checking that the holder is active leaves out objects already
            // returned to the pool.
            GameObject* holder = t->gameObject().parent();
            if (holder && holder->name() == prefab && holder->activeInHierarchy())
                out.push_back(t->text);
        }
        return out;
    }

    TopPanel* top = nullptr;
};

TEST_F(TopBarScene, CrystalTapPaysTheTapEnergyOfTheSkillLevel) {
    struct Case {
        int level;
        const char* why;
    };
    const Case cases[] = {{0, "a new player's first row"}, {12, "a raised tap skill"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        player().ClickLv = c.level;
        player().energy = "10";
        const int64_t tap = TapEnergyOf(c.level);
        ASSERT_GT(tap, 0);
        // The list of played sounds keeps growing across cases, so each case remembers where its
        // own sounds begin and scans only from there.
        const size_t sounds = audio.played().size();
        bridge.ClearCalls();

        TapOn(std::string(kTop) + "/Click");
        TapOn(std::string(kTop) + "/Click");

        // Energy is a decimal string, so the sum goes through LongLong: with a tap worth 3, "10"
        // becomes "13" and then "16".
        EXPECT_EQ(player().energy, LongLong::Plus(LongLong::Plus("10", tap), tap));
        const std::string floating = "+" + Tools::NumberToStr(tap);
        EXPECT_EQ(Shown("Prefabs/Click (2)"), (std::vector<std::string>{floating, floating}));
        LetSoundsLoad();
        std::vector<std::string> recharges;
        for (size_t i = sounds; i < audio.played().size(); ++i)
            if (audio.played()[i] == "Music/Sound/recharge") recharges.push_back(audio.played()[i]);
        EXPECT_EQ(recharges.size(), 2u);
        const auto shakes = bridge.CallsTo("Shake");
        ASSERT_EQ(shakes.size(), 2u);
        EXPECT_EQ(shakes[0].args, std::vector<NativeArg>{int32_t{30}});
        Advance(1);  // the floating numbers go back to the pool
        // The next case expects exactly two floating numbers, so leftovers from this one would
        // make it fail.
        EXPECT_TRUE(Shown("Prefabs/Click (2)").empty());
    }
}

TEST_F(TopBarScene, TapShowsItsEnergyUnderTheCrystalAndFollowsTheSkill) {
    EXPECT_EQ(TextOf("Click/Produce_Text"), "+" + Tools::NumberToStr(TapEnergyOf(0)));
    player().ClickLv = 12;
    EventCenter::GetInstance().EvenTrigger("ClickUp");
    EXPECT_EQ(TextOf("Click/Produce_Text"), "+" + Tools::NumberToStr(TapEnergyOf(12)));
}

TEST_F(TopBarScene, FloatingNumberAndParticleAppearWhereThePlayerTapped) {
    TapOn(std::string(kTop) + "/Click");
    GameObject* click = world->Find(std::string(kTop) + "/Click");
    // DrawRect measures from the top left corner with y down, while anchored positions start at
    // the canvas centre with y up. A button centred 100 right of and 50 below the canvas centre is
    // therefore expected at (100, -50).
    const engine::RectF r = click->placement().DrawRect();
    // UI-local: from the centre of the canvas, y up.
    const engine::Vec2 expected{r.x + r.w / 2 - engine::kCanvasWidth / 2,
                                engine::kCanvasHeight / 2 - (r.y + r.h / 2)};
    int found = 0;
    for (const char* name : {"Prefabs/Click (2)", "Prefabs/ClickParticel"}) {
        GameObject* layer = world->Find("Canvas/Top");
        for (size_t i = 0; i < layer->childCount(); ++i) {
            GameObject* o = layer->GetChild(i);
            if (o->name() != name || !o->activeSelf()) continue;
            ++found;
            EXPECT_NEAR(o->rectTransform.anchoredPosition.x, expected.x, 1) << name;
            // The floating number has already drifted up for a frame.
            EXPECT_GE(o->rectTransform.anchoredPosition.y, expected.y - 1) << name;
            EXPECT_LE(o->rectTransform.anchoredPosition.y, expected.y + 16) << name;
        }
    }
    EXPECT_EQ(found, 2) << "one floating number and one tap particle";
}

TEST_F(TopBarScene, EnergyTextIsTheFormattedEnergyEveryFrameAndFollowsTheTick) {
    player().energy = "1000";
    Frame();
    EXPECT_EQ(TextOf("TopBar/EnergyPanel/Text_energy"), Tools::NumberToStr(player().energy));
    // Only the first five characters are compared, so whatever may follow "1.00K" is left open
    // here.
    EXPECT_EQ(TextOf("TopBar/EnergyPanel/Text_energy").substr(0, 5), "1.00K");
    // A part that earns: the next ticks raise the energy and the text follows.
    GameDataManager::GetInstance()._level.data[0] = 50;
    GameManager::intance->Total();
    const std::string before = player().energy;
    Advance(2.05);
    // The values need a numeric comparison, since as plain text "1000" sorts before "999". The
    // inequality beside it makes unchanged energy fail whatever Comepara answers for equal values.
    EXPECT_TRUE(LongLong::Comepara(player().energy, before) && player().energy != before)
        << player().energy;
    EXPECT_EQ(TextOf("TopBar/EnergyPanel/Text_energy"), Tools::NumberToStr(player().energy));
}

TEST_F(TopBarScene, GemsFollowTheirEvent) {
    player().diamond = 125;
    // Without this check the test could pass on a text that already read 125 before the event.
    EXPECT_NE(TextOf("TopBar/DiamondPanel/Text_diamond"), "125");
    EventCenter::GetInstance().EvenTrigger("DiamondChange");
    EXPECT_EQ(TextOf("TopBar/DiamondPanel/Text_diamond"), "125");
}

TEST_F(TopBarScene, SceneSetsEnoughTipsInBothLanguages) {
    EXPECT_GE(top->MessageEn.size(), 8u);
    // One counter indexes both lists and survives a language switch, so each index must exist in
    // both.
    EXPECT_EQ(top->MessageCn.size(), top->MessageEn.size());
    for (const auto& tip : top->MessageEn) EXPECT_FALSE(tip.empty());
    for (const auto& tip : top->MessageCn) EXPECT_FALSE(tip.empty());
}

TEST_F(TopBarScene, LineAlternatesMultiplierAndProductionWithATipEverySixSeconds) {
    GameDataManager::GetInstance()._level.data[0] = 50;
    GameManager::intance->Total();
    const std::string per_second = Tools::NumberToStr(GameManager::intance->Produce()) + "/s";
    // With no production the odd steps would show "0.00/s" and say nothing about the level set
    // above.
    ASSERT_NE(per_second, "0.00/s");
    const auto& en = top->MessageEn;
    struct Step {
        double at;  // seconds since the bar was shown
        std::string line, tip;
    };
    // The step is the whole number of six-second spans passed: 5.9 s is step 0, 6.1 and 11.9 s are
    // step 1, 12.1 s is step 2, 18.1 s is step 3. Even steps show the multiplier, odd ones the
    // production. Sampling 0.1 s beside a boundary avoids depending on the exact frame of the
    // change.
    const Step steps[] = {
        {5.9, "x1", en[0]},  {6.1, per_second, en[1]},  {11.9, per_second, en[1]},
        {12.1, "x1", en[2]}, {18.1, per_second, en[3]},
    };
    double now = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        // `at` is absolute but Advance takes a duration, so going from 5.9 to 6.1 advances 0.2 s.
        Advance(s.at - now);
        now = s.at;
        EXPECT_EQ(TextOf("TopBar/Text_capacity"), s.line);
        EXPECT_EQ(TextOf("TopBar/Text_describe"), s.tip);
    }
    // Set during step 3, which shows production; the multiplier next appears at 24 s, on step 4.
    player().IncomeTimes = 1.35f;
    Advance(24.1 - now);
    EXPECT_EQ(TextOf("TopBar/Text_capacity"), "x1.35");
}

TEST_F(TopBarScene, SecondRotationRunsBesideTheFirstWithItsOwnCounter) {
    Advance(7);  // the first is at step 1
    // Both rotations write the same text and the latest write stays. The new one writes tip 0 at
    // once, at 7 s; the first then writes tip 2 at 12 s, and the new one tip 1 at 13 s.
    top->StartRotation();
    EXPECT_EQ(TextOf("TopBar/Text_describe"), top->MessageEn[0]);
    Advance(5.5);  // the first reaches step 2 at 12 s
    EXPECT_EQ(TextOf("TopBar/Text_describe"), top->MessageEn[2]);
    Advance(1);  // the second reaches its step 1 at 13 s
    EXPECT_EQ(TextOf("TopBar/Text_describe"), top->MessageEn[1]);
}

// Everything a language change may touch, compared as one value. It is filled by position, so a
// reordered field needs the same change in the lambda and in both expected looks.
struct LanguageLook {
    std::string settings, settings_font, shop, shop_font, tip_font, tip;
    int settings_size = 0, shop_size = 0, tip_size = 0;
    std::string welcome;  // the scene's welcome toast
    bool operator==(const LanguageLook&) const = default;
};

TEST_F(TopBarScene, LanguageSwitchesCaptionsFontsAndTipsAndKeepsTheTipCounter) {
    auto look = [this] {
        engine::Text* settings = TextAt("TopBar/Setting_Button/Text");
        engine::Text* shop = TextAt("TopBar/Store_Button/Text");
        engine::Text* tip = TextAt("TopBar/Text_describe");
        auto* welcome = world->Find("Canvas/System/Reminder/Text")->GetComponent<engine::Text>();
        return LanguageLook{settings->text, settings->font, shop->text,         shop->font,
                            tip->font,      tip->text,      settings->fontSize, shop->fontSize,
                            tip->fontSize,  welcome->text};
    };
    Advance(6.5);  // tip 1 is up
    const auto& en = top->MessageEn;
    const auto& cn = top->MessageCn;
    struct Case {
        std::any language;
        bool changes;
        LanguageLook expected;
    };
    // Captions change their font with the language, but the tip keeps DroidSansChinese in both,
    // and all three sizes stay the same. Tip 1 rather than 0 shows that switching does not restart
    // the counter.
    const LanguageLook chinese{
        "设置", "DroidSansChinese",  "商城", "DroidSansChinese", "DroidSansChinese", cn[1], 30, 40,
        25,     "欢迎回来，指挥官！"};
    const LanguageLook english{"Settings", "Arial", "Shop", "Arial", "DroidSansChinese",
                               en[1],      30,      40,     25,      "Welcome back, commander!"};
    // The order matters, as each case starts from the look the previous one left. The unknown
    // numbers, the string and the empty value come while Chinese is up, so a fallback to English
    // would show. The last case returns to Chinese for the tip check after the loop.
    const Case cases[] = {
        {0, true, chinese},           {2, false, chinese},
        {-1, false, chinese},         {std::string("1"), false, chinese},
        {std::any{}, false, chinese}, {1, true, english},
        {0, true, chinese},
    };
    for (const Case& c : cases) {
        // The index comes from the address of `c`, so the loop variable must stay a reference into
        // the array.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EventCenter::GetInstance().EvenTrigger("ChangeLan", c.language);
        EXPECT_EQ(look(), c.expected);
    }
    // The counter went on in Chinese: the next step shows Chinese tip 2.
    Advance(6);
    EXPECT_EQ(TextOf("TopBar/Text_describe"), cn[2]);
}

TEST_F(TopBarScene, OpenersOnlyClickWhileTheirPanelsAreMissing) {
    // Taken once before all three taps, so a tap that also reached the crystal would show at the
    // end.
    const std::string energy = player().energy;
    for (const char* button : {"TopBar/Store_Button", "TopBar/Setting_Button", "Fire_Button"}) {
        SCOPED_TRACE(button);
        const size_t sounds = audio.played().size();
        TapOn(std::string(kTop) + "/" + button);
        LetSoundsLoad();
        // Guards the index below, which picks the first sound played after the tap.
        ASSERT_GT(audio.played().size(), sounds);
        EXPECT_EQ(audio.played()[sounds], "Music/Sound/button_ui");
        // A panel that opened covers the bar; put it away for the next opener.
        for (const char* panel : {"Canvas/Mid/StorePanel", "Canvas/Mid/SettingPanel"})
            if (engine::GameObject* o = world->Find(panel)) o->SetActive(false);
    }
    EXPECT_EQ(player().energy, energy) << "an opener is not the crystal";
}

TEST_F(TopBarScene, QuitRightAfterTapsKeepsThemForTheNextLaunch) {
    Advance(1.2);  // a tick has saved
    // Written after the tick's save, so finding it again after the relaunch shows that a later
    // save kept it.
    player().energy = "500";
    TapOn(std::string(kTop) + "/Click");
    // Copied before the relaunch, because player() then gives the reloaded data.
    const std::string energy = player().energy;
    ASSERT_EQ(energy, LongLong::Plus("500", TapEnergyOf(0)));
    Relaunch();
    // The launch's first tick pays a second of production on top of what was saved.
    const std::string expected = LongLong::Plus(energy, GameManager::intance->Produce());
    EXPECT_EQ(player().energy, expected);
    EXPECT_EQ(TextOf("TopBar/EnergyPanel/Text_energy"), Tools::NumberToStr(expected));
}

}  // namespace
