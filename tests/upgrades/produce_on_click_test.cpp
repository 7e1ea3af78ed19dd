/*
 * Exercises a production-level row on its own, outside the skill page: the fixture unlocks part 0,
 * takes a row from the pool, hangs it under the canvas and binds it with Init. The tests write a
 * level into the saved data, redraw, press the row's button and then compare the saved data, the
 * row's texts and the sounds. A press at level 0 takes effect through the video callbacks, while
 * later presses spend energy at once. The step to the top level also returns the row to the pool.
 */
#include "upgrades/produce_on_click.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/number_format.h"
#include "framework/event_center.h"
#include "framework/pool_manager.h"
#include "platform/adds.h"
#include "tests/upgrades/upgrade_scene.h"

namespace {

// A production-level row of part 0 taken from the pool as the skill page takes it. Part 0's
// production levels cost 1200 x 1.6^p (the power cut to two decimals), ten at most.
class ProduceRow : public UpgradeScene {
  protected:
    void SetUp() override {
        UpgradeScene::SetUp();
        data().lockList.UnLock[0] = true;
        object = PoolManager::GetInstance().Getobj(ProduceOnClick::kPrefab);
        ASSERT_NE(object, nullptr);
        object->SetParent(world->Find("Canvas"));
        row = object->GetComponent<ProduceOnClick>();
        ASSERT_NE(row, nullptr);
        row->Init(0);
        // Reading the sounds also empties the list, so nothing played during setup can pass for
        // the sound of a press.
        Sounds();
    }
    // Sets the level directly, with neither payment nor video, so a test can start anywhere on the
    // scale; the redraw is needed because the row doesn't follow the data by itself here.
    void Show(int produce_level) {
        data()._level.producedata[0] = produce_level;
        row->Refresh(0);
    }
    std::string Coast() const { return row->Coast->text; }
    // The row's own button: other screens of the scene have buttons called "Button" too.
    void PressRow() {
        engine::GameObject* button = Named(*object, "Button");
        ASSERT_NE(button, nullptr);
        button->GetComponent<engine::Button>()->onClick.Invoke();
    }

    engine::GameObject* object = nullptr;
    ProduceOnClick* row = nullptr;
};

// The failed video uses up the first request, hence the second press before the success. Level 1
// then shows the next price, 1200 x 1.6 = 1920.
TEST_F(ProduceRow, FirstLevelIsAVideoThatPaysNothingAndChargesNothing) {
    Show(0);
    EXPECT_EQ(Coast(), "Upade");
    EXPECT_EQ(row->Icon->sprite, ProduceOnClick::kVideoIcon);
    EXPECT_FLOAT_EQ(row->Icon->gameObject().rectTransform.localScale.x, 1.3f);
    data()._playerdata.energy = "5";
    PressRow();
    EXPECT_TRUE(Has(Sounds(), "lvup_2"));
    EXPECT_EQ(ADDS::GetInstance()._eventType, _UMengEventType::BX009);
    EXPECT_EQ(data()._level.producedata[0], 0) << "nothing before the video ends";

    ADDS::GetInstance().AddsFailed();
    EXPECT_EQ(data()._level.producedata[0], 0);

    PressRow();
    ADDS::GetInstance().AddsSucess();
    EXPECT_EQ(data()._level.producedata[0], 1);
    EXPECT_EQ(data()._playerdata.energy, "5");
    EXPECT_EQ(data()._dailyData.SkillMax, 0);
    EXPECT_EQ(row->level->text, "Lv.1");
    EXPECT_EQ(Coast(), "1.92K");
    EXPECT_EQ(row->Icon->sprite, ProduceOnClick::kEnergyIcon);
    EXPECT_FLOAT_EQ(row->Icon->gameObject().rectTransform.localScale.x, 1.0f);
}

TEST_F(ProduceRow, LaterLevelsCostEnergyOnTheGeometricScale) {
    Show(1);
    EXPECT_EQ(Coast(), "1.92K");
    // One below the price of 1920, so the refusal is checked right at its edge.
    data()._playerdata.energy = "1919";
    engine::ScopedLogCapture log;
    PressRow();
    EXPECT_TRUE(log->Contains("金币不足"));
    EXPECT_EQ(data()._level.producedata[0], 1);
    EXPECT_EQ(data()._playerdata.energy, "1919");

    // 2000 - 1920 leaves 80, and level 2 of 10 fills a fifth of the bar.
    data()._playerdata.energy = "2000";
    PressRow();
    EXPECT_EQ(data()._level.producedata[0], 2);
    EXPECT_EQ(data()._playerdata.energy, "80");
    EXPECT_EQ(Coast(), "3.07K");  // 1200 x 2.56
    EXPECT_FLOAT_EQ(row->Fill->fillAmount, 0.2f);
    EXPECT_TRUE(Has(Sounds(), "lvup_2"));
}

TEST_F(ProduceRow, DescriptionShowsTheBoostAndTheEnergyWithThePartName) {
    data()._level.data[0] = 10;
    Show(2);
    const ButtonCons& r = UpgradeScene::row(0);
    const std::string name = "<size=25><color=white>(Iron Torso Frame)</color></size>";
    // Level 2 adds 2 x 0.05, that is 10 percentage points, to the part's own multiplier.
    const std::string boost =
        engine::FloatText((2 * 0.05f + r.ProduceMultiply) * 100.0f) + "% Energy production";
    EXPECT_EQ(row->Describe->text,
              boost + "\r\n" + name + "\r\n" + "1/s Energy production\r\n" + name);
    EventCenter::GetInstance().EvenTrigger("ChangeLan", 0);
    EXPECT_NE(row->Describe->text.find("能量生产"), std::string::npos);
    EXPECT_NE(row->Describe->text.find("(钢铁躯干骨架)"), std::string::npos);
    const std::string chinese = row->Describe->text;
    EventCenter::GetInstance().EvenTrigger("ChangeLan", 5);
    EXPECT_EQ(row->Describe->text, chinese) << "an unknown language keeps the words";
}

TEST_F(ProduceRow, TopLevelSendsTheRowBackAndCountsTheFirstEightOfADay) {
    struct Case {
        int skill_max_before;
        bool skill_add;
    };
    for (const Case& c : {Case{0, true}, Case{7, true}, Case{8, false}}) {
        SCOPED_TRACE(c.skill_max_before);
        // The previous pass left the row inactive in the pool, so it has to be switched on again
        // before it is reused.
        object->SetActive(true);
        Show(9);
        data()._dailyData.SkillMax = c.skill_max_before;
        data()._playerdata.energy = "100000000";
        int raised = 0;
        // The handler writes to a local of this pass, so the subscription is held in the same
        // scope as the counter.
        auto sub =
            EventCenter::GetInstance().Subscribe("SkillAdd", [&](const std::any&) { ++raised; });
        PressRow();
        EXPECT_EQ(data()._level.producedata[0], 10);
        EXPECT_FALSE(object->activeSelf()) << "back in the pool";
        EXPECT_EQ(
            PoolManager::GetInstance().poolDictionary[std::string(ProduceOnClick::kPrefab)].size(),
            1u);
        // The same row comes back in each pass; with the old entry left in place, the next pass
        // would find two instead of the one expected above.
        PoolManager::GetInstance().poolDictionary.clear();
        EXPECT_EQ(raised, c.skill_add ? 1 : 0);
        // The day's count goes on rising past the limit, from 8 to 9, even though the event is no
        // longer raised.
        EXPECT_EQ(data()._dailyData.SkillMax, c.skill_max_before + 1);
    }
    // A press at the top changes nothing.
    object->SetActive(true);
    const std::string energy = data()._playerdata.energy;
    PressRow();
    EXPECT_EQ(data()._level.producedata[0], 10);
    EXPECT_EQ(data()._playerdata.energy, energy);
}

}  // namespace
