// The cue beside the tint on the purchase buttons, in the real game scene: an outline and a check
// mark come up on a part row's buy button, a skill's button and an offered Mecha's card while the
// energy covers the price, and go again when it does not, so that a player who cannot tell the
// tints apart still sees what can be bought.
#include <string>

#include <gtest/gtest.h>

#include "engine/canvas.h"
#include "tests/screens/screen_scene.h"
#include "upgrades/affordable_mark.h"
#include "upgrades/find_named.h"

namespace {

const std::string kMenu = "Canvas/Bot/MainScreen/BotPanel";

class AffordableCue : public ScreenScene {
  protected:
    void SetUp() override {
        ScreenScene::SetUp();
        Start();
        DismissGuides();
    }
    engine::GameObject* Below(const std::string& root, std::string_view name) {
        engine::GameObject* r = At(root);
        engine::GameObject* o = r ? FindNamedBelow(*r, name) : nullptr;
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    // Whether the check mark is drawn on the button's drawn place this frame.
    bool CueDrawn(engine::GameObject* button) {
        if (!button) return false;
        const engine::RectF place = button->placement().DrawRect();
        const engine::DrawList list = world->CollectDrawList();
        for (const engine::DrawCommand& c : list.commands) {
            const auto* image = std::get_if<engine::DrawImage>(&c);
            if (!image || image->sprite != "Sprites/UI/icon_check") continue;
            const float x = image->rect.x + image->rect.w / 2,
                        y = image->rect.y + image->rect.h / 2;
            if (x >= place.x && y >= place.y && x <= place.x + place.w && y <= place.y + place.h)
                return true;
        }
        return false;
    }
};

TEST_F(AffordableCue, ComesAndGoesWithTheEnergyOnEveryKindOfPurchase) {
    struct Case {
        const char* what;
        const char* opener;  // the button that shows the purchase
        std::string root;    // where its button is
        const char* button;
        const char* covers;    // energy that pays for it
        const char* short_of;  // even with a second's production
    };
    // Part 1's next level then costs far more than a second's production.
    GameDataManager::GetInstance()._level.data[0] = 900;
    const Case cases[] = {
        {"a part level", "Canvas/Bot/MainScreen/BotPanel/Tabs/Tab1", kMenu, "ID:111", "1000000000",
         "0"},
        {"a skill level", "Canvas/Bot/MainScreen/BotPanel/Tabs/Tab5", kMenu, "ID:211", "1000000000",
         "0"},
        {"an offered Mecha", "Canvas/Bot/MainScreen/LeftPanel/button_Left6",
         "Canvas/Mid/RobotPanel", "Robot2", "1000000", "500000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rich enough to be offered Mecha 2 (an offer stays once made).
        player().energy = "1000000";
        GameManager::intance->CheckRobo();
        TapOn(c.opener);
        Settle();
        engine::GameObject* button = Below(c.root, c.button);
        for (const char* energy : {c.covers, c.short_of, c.covers}) {
            SCOPED_TRACE(energy);
            const bool pays = energy == c.covers;
            player().energy = energy;
            Advance(1.1);  // the tick redraws the parts; the skills and the Mechas follow at once
            engine::GameObject* mark = button ? button->Find(kAffordableMark) : nullptr;
            EXPECT_EQ(mark && mark->activeInHierarchy(), pays);
            EXPECT_EQ(CueDrawn(button), pays);
            player().energy = energy;  // what the tick added
        }
    }
}

TEST_F(AffordableCue, NoCueOnWhatCannotBeBought) {
    player().energy = "100000000000000000000";
    TapOn("Canvas/Bot/MainScreen/BotPanel/Tabs/Tab1");
    Settle();
    Advance(1.1);
    // A locked part row.
    EXPECT_FALSE(CueDrawn(Below(kMenu, "ID:117")));
    // A part at its highest level.
    GameDataManager::GetInstance()._level.data[0] = 1000;
    Advance(1.1);
    EXPECT_FALSE(CueDrawn(Below(kMenu, "ID:111")));
    // The tap-energy skill at its highest level.
    player().ClickLv = 25;
    TapOn("Canvas/Bot/MainScreen/BotPanel/Tabs/Tab5");
    Settle();
    EXPECT_FALSE(CueDrawn(Below(kMenu, "ID:213")));
    // A Mecha not yet offered, and Mecha 1, which the player has.
    player().energy = "0";
    TapOn("Canvas/Bot/MainScreen/LeftPanel/button_Left6");
    Settle();
    EXPECT_FALSE(CueDrawn(Below("Canvas/Mid/RobotPanel", "Robot3")));
    EXPECT_FALSE(CueDrawn(Below("Canvas/Mid/RobotPanel", "Robot1")));
}

}  // namespace
