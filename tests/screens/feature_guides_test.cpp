// The Fever, Time travel and Allspark guides in the real game scene after the tutorial.
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "engine/draw_list.h"
#include "framework/event_center.h"
#include "screens/feature_guides.h"
#include "tests/screens/guide_scene.h"

using engine::GameObject;

namespace {

// Drives three guides in the running game scene by raising the call or event that brings each one
// up, letting a frame pass, then reading the result from the scene and tapping through it. A guide
// is seen through its static `intance` pointer and its object on a canvas layer, while a flag on
// the player decides whether it may still appear. The tests that follow a guide to its end check
// these together: flag cleared, no copy left. Triggers are often raised twice or more, since
// repeats must not stack a second copy.
class FeatureGuides : public GuideScene {
  protected:
    void SetUp() override {
        // The qualified call runs GameWorld's own set-up directly, so an override in a class
        // between would be bypassed; the scene is loaded after it.
        GameWorld::SetUp();
        Load(false);
    }
    // Copies of a guide's root object on a layer.
    int Copies(std::string_view layer, std::string_view name) {
        GameObject* l = At(layer);
        int n = 0;
        // Counts direct children alone. A child already marked for destruction is still in the
        // list but adds 0, and a missing layer ends the loop at once, giving 0.
        for (size_t i = 0; l && i < l->childCount(); ++i)
            n += l->GetChild(i)->name() == name && !l->GetChild(i)->destroyPending();
        return n;
    }
    // A stand-in for a panel others build: an object with the named buttons, shown.
    GameObject* StandInPanel(std::string_view path, std::initializer_list<const char*> buttons,
                             int* clicks) {
        // The scene's own panel makes way for the stand-in.
        if (GameObject* real = world->Find(std::string(path)))
            world->scene().DestroyImmediate(real);
        // The path must contain a slash: the part before it names an existing parent, the part
        // after it becomes the new object's name.
        const size_t slash = path.rfind('/');
        GameObject* panel =
            world->CreateObject(std::string(path.substr(slash + 1)), At(path.substr(0, slash)));
        panel->rectTransform.sizeDelta = {900, 1200};
        // Buttons sit 300 apart and are 110 tall, so three of them land at 400, 100 and -200 with
        // gaps of 190 and no overlap.
        float y = 400;
        for (const char* name : buttons) {
            GameObject* b = world->CreateObject(name, panel);
            b->rectTransform.sizeDelta = {330, 110};
            b->rectTransform.anchoredPosition = {0, y};
            y -= 300;
            b->AddComponent<engine::Image>();
            // All buttons add to the same counter, so it tells how many presses arrived, not
            // where. The int must outlive any press.
            b->AddComponent<engine::Button>()->onClick.AddListener([clicks] { ++*clicks; });
        }
        return panel;
    }
};

TEST_F(FeatureGuides, EnergyPromptsShowOneTimeTravelGuideThatItsButtonEnds) {
    ASSERT_TRUE(player().TimeTravelGuide);
    // Three prompts before a single frame, so a guide must be recognised as already up even when
    // nothing has been drawn yet.
    for (int i = 0; i < 3; ++i) game().NoEnergy();
    Frame();
    EXPECT_EQ(load_errors, 0u) << Errors();
    EXPECT_EQ(Copies("Canvas/SecondConmend", "TimeTravelGuide"), 1);
    // An assertion that stops the test, because the pointer is dereferenced below.
    ASSERT_NE(TimeTravelGuide::intance, nullptr);
    ExpectHoleOver(*TimeTravelGuide::intance, TimeTravelGuide::kButton);
    EXPECT_EQ(TimeTravelGuide::intance->text->text,
              "Watch an ad to active Time Travel, then you can get tons of energy.");
    // The crystal is under the overlay.
    const std::string energy = player().energy;
    TapOn("Canvas/Bot/MainScreen/TopPanel/Click");
    EXPECT_EQ(player().energy, energy);

    TapHole(*TimeTravelGuide::intance);
    Frame();
    EXPECT_FALSE(player().TimeTravelGuide);
    EXPECT_EQ(Copies("Canvas/SecondConmend", "TimeTravelGuide"), 0);
    EXPECT_EQ(TimeTravelGuide::intance, nullptr);
    // The same call that brought the guide above now runs with the flag cleared.
    game().NoEnergy();
    Frame();
    EXPECT_EQ(Copies("Canvas/SecondConmend", "TimeTravelGuide"), 0) << "never again";
}

TEST_F(FeatureGuides, TheAllsparkGuideWaitsForACountedVideoAndATapOpensThePanel) {
    int clicks = 0;
    // The scene's own Allspark panel where there is one.
    GameObject* fire = world->Find(std::string(FireGuide::kPanel));
    if (!fire) fire = StandInPanel(FireGuide::kPanel, {}, &clicks);
    // Hidden first, so that finding it active at the end can only be due to what happens in
    // between.
    fire->SetActive(false);
    auto& hub = EventCenter::GetInstance();
    hub.EvenTrigger("AdsAdd");
    Frame();
    EXPECT_EQ(Copies("Canvas/Top", "FireGuide"), 0) << "no video counted today yet";
    // The count is put in place before the events, which on their own brought nothing above.
    GameDataManager::GetInstance()._dailyData.AddTimes = 1;
    hub.EvenTrigger("AdsAdd");
    hub.EvenTrigger("AdsAdd");
    Frame();
    EXPECT_EQ(Copies("Canvas/Top", "FireGuide"), 1);
    ASSERT_NE(FireGuide::intance, nullptr);
    EXPECT_EQ(FireGuide::intance->text->text,
              "Allspark will give you the power of upgrading parts without any cost, try it!");
    // The hand points at the top bar's Allspark button, whole on the canvas.
    GameObject* button = At(FireGuide::kButton);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(FireGuide::intance->Target(), button);
    const GameObject* hand = At("Canvas/Top/FireGuide/Arrow");
    ASSERT_NE(hand, nullptr);
    const engine::RectF b = button->placement().DrawRect(), h = hand->placement().DrawRect();
    const engine::Vec2 tip = HandTip(*hand);
    // Strict comparisons: a fingertip exactly on the button's edge does not count as pointing at
    // it.
    EXPECT_TRUE(tip.x > b.x && tip.x < b.x + b.w && tip.y > b.y && tip.y < b.y + b.h)
        << "finger at " << tip.x << " " << tip.y;
    // Here the edges are allowed: on a canvas 1080 wide, a hand 200 wide may start at x = 880, but
    // not at 881.
    EXPECT_TRUE(h.x >= 0 && h.y >= 0 && h.x + h.w <= engine::kCanvasWidth &&
                h.y + h.h <= engine::kCanvasHeight);
    TapAnywhere();
    Frame();
    EXPECT_TRUE(fire->activeSelf());
    EXPECT_FALSE(player().FireGuide);
    EXPECT_EQ(Copies("Canvas/Top", "FireGuide"), 0);
    hub.EvenTrigger("AdsAdd");
    Frame();
    EXPECT_EQ(Copies("Canvas/Top", "FireGuide"), 0);
}

TEST_F(FeatureGuides, TheFeverGuideLeadsToTheStartThenTheTripleClaimWithOneCopy) {
    int clicks = 0;
    // These buttons hang directly under the panel, while the real panel in the next test keeps
    // them deeper, under Kuang; the guide has to find them in both layouts.
    StandInPanel(CrazyTimeGuide::kPanel, {"Energe_Button", "Start_Button", "S_Threeble_Button"},
                 &clicks);
    auto create = [] { GameManager::events.guideWanted.Invoke("UI/Guide4", "SecondConmend"); };
    create();
    Frame();
    ASSERT_NE(CrazyTimeGuide::intance, nullptr);
    // Valid only while this guide lives, so once it has been ended the checks go back to `intance`
    // and the copy count.
    CrazyTimeGuide& guide = *CrazyTimeGuide::intance;
    EXPECT_EQ(guide.step, 1);
    ExpectHoleOver(guide, std::string(CrazyTimeGuide::kPanel) + "/Energe_Button");
    create();
    Frame();
    EXPECT_EQ(Copies("Canvas/SecondConmend", "CrazyTimeGuide"), 1);

    TapAnywhere();
    EXPECT_EQ(guide.step, 2);
    ExpectHoleOver(guide, std::string(CrazyTimeGuide::kPanel) + "/Start_Button");
    // Asked for again in the middle of step 2; the tap below then shows the first guide still
    // working from where it was.
    create();
    Frame();
    EXPECT_EQ(Copies("Canvas/SecondConmend", "CrazyTimeGuide"), 1);
    TapHole(guide);
    // As the counter is shared, exactly 1 also shows that the earlier tap of step 1 pressed none
    // of the buttons.
    EXPECT_EQ(clicks, 1) << "the start button is pressed through the hole";

    guide.Step3();
    Frame();
    ExpectHoleOver(guide, std::string(CrazyTimeGuide::kPanel) + "/S_Threeble_Button");
    guide.Xiaohui();
    Frame();
    EXPECT_FALSE(player().CrazyGuide);
    EXPECT_EQ(Copies("Canvas/SecondConmend", "CrazyTimeGuide"), 0);
    EXPECT_EQ(CrazyTimeGuide::intance, nullptr);
}

TEST_F(FeatureGuides, TheTapOnTheFeverButtonOpensThePanelUnderTheGuidesFirstStep) {
    ASSERT_TRUE(player().CrazyGuide);
    TapOn("Canvas/Bot/MainScreen/LeftPanel/button_Left5");
    Settle();
    EXPECT_TRUE(ShownAt(CrazyTimeGuide::kPanel));
    ASSERT_NE(CrazyTimeGuide::intance, nullptr);
    CrazyTimeGuide& guide = *CrazyTimeGuide::intance;
    EXPECT_EQ(guide.step, 1) << "the opening tap is not an answer to the guide";
    const std::string kuang = std::string(CrazyTimeGuide::kPanel) + "/Kuang/";
    ExpectHoleOver(guide, kuang + "Energe_Button");
    TapAnywhere();
    EXPECT_EQ(guide.step, 2);
    ExpectHoleOver(guide, kuang + "Startpanel/Start_Button");
    // The step leaves the button its own caption: "Start" is drawn once, on the button.
    int starts = 0;
    // `get_if` yields null for commands that are not text, which skips them. A total of 0 would
    // mean the caption was lost, 2 that the guide drew its own over it.
    for (const auto& command : world->CollectDrawList().commands)
        if (const auto* t = std::get_if<engine::DrawText>(&command); t && t->text == "Start")
            ++starts;
    EXPECT_EQ(starts, 1);
    // The guided fever ends charged, and the last step's hole is on the triple claim.
    TapHole(guide);
    // Nothing calls Step3 here: the tap on the start button and 21 seconds of game time must bring
    // the guide to its last step.
    Advance(21);
    ExpectHoleOver(guide, kuang + "successpanel/S_Threeble_Button");
}

TEST_F(FeatureGuides, WithoutTheFeverPanelTheGuideEndsAtTheSecondTap) {
    GameManager::events.guideWanted.Invoke("UI/Guide4", "SecondConmend");
    Frame();
    ASSERT_NE(CrazyTimeGuide::intance, nullptr);
    TapAnywhere();
    // With no start button to press through a hole, a tap anywhere has to finish step 2, or the
    // player would be stuck under the guide.
    TapAnywhere();
    Frame();
    EXPECT_EQ(Copies("Canvas/SecondConmend", "CrazyTimeGuide"), 0);
    EXPECT_FALSE(player().CrazyGuide);
}

}  // namespace
