// Fever time in the real game scene: the 20 seconds, the 60-tap charge and its bar looks, the
// four claims with and without videos, the guided fever, the day's count and the countdown to
// midnight while no ticket is left.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "boosters/crazy_panel.h"
#include "core/tables.h"
#include "core/tools.h"
#include "engine/draw_list.h"
#include "screens/feature_guides.h"
#include "tests/boosters/booster_scene.h"

namespace {

// This path has no trailing slash, so it also names the panel object itself. kKuang ends in one,
// and the tests append child names to it directly. kKuang is built from kPanel at start-up and
// must stay below it.
const std::string kPanel = "Canvas/Mid/CrazyPanel";
const std::string kKuang = kPanel + "/Kuang/";
const std::string kAward = "Canvas/Top/AwardPanel";
const std::string kFeverButton = "Canvas/Bot/MainScreen/LeftPanel/button_Left5";
// Tap energy at tap-energy level 0.
constexpr int64_t kTap = 4;

// Fixture in which the game scene is loaded with production and energy at zero, so the energy
// strings compared in the tests are exactly what a claim paid.
class CrazyScene : public BoosterScene {
  protected:
    // The order matters: the base class seeds and boots but leaves loading to the test, so the
    // player fields are set after LoadGame. Listen comes last, so the event list starts with what
    // the test itself does.
    void SetUp() override {
        BoosterScene::SetUp();
        LoadGame();
        HoldProduction("0");
        player().energy = "0";
        player().CrazyGuide = false;
        Listen({"CrazyChange", "CrazyAdd", "AdsAdd"});
        guide_calls.clear();
        // The panel's side of the guide, without the guide's overlay over it.
        wiring.guides.clear();
        // Writes the steps down as words, in order. FeverStarted becomes "Hide", FeverEnded
        // becomes "Step3", and whatever else is raised becomes "Xiaohui".
        wiring.guides.push_back(GameManager::events.feverGuide.Connect([this](FeverGuideStep s) {
            guide_calls.push_back(s == FeverGuideStep::FeverStarted ? "Hide"
                                  : s == FeverGuideStep::FeverEnded ? "Step3"
                                                                    : "Xiaohui");
        }));
    }
    // Needs the loaded scene, since the pointer is dereferenced without a check. The first test
    // asserts that the component exists before it calls this.
    CrazyPanel& panel() { return *Get<CrazyPanel>(kPanel); }
    void OpenPanel() {
        TapOn(kFeverButton);
        Settle();
    }
    // Opens the panel, starts a fever and taps the energy button `taps` times, a frame apart.
    void PlayFever(int taps) {
        // The caller must have given the player a ticket first, as the start button does not react
        // without one. The fever is still running on return, so results and claims need ToTheEnd
        // afterwards.
        OpenPanel();
        TapOn(kKuang + "Startpanel/Start_Button");
        for (int i = 0; i < taps; ++i) TapOn(kKuang + "Energe_Button");
    }
    // Advances a whole fever's length from wherever the fever stands. Frames already spent on taps
    // make it run past the end, never short of it.
    void ToTheEnd() { Advance(CrazyPanel::kSeconds); }
    // The reward dialog of a claim lies over the panel until confirmed.
    void ConfirmReward() {
        // With no dialog up this does nothing. The ASSERT below leaves this helper alone; the
        // calling test carries on with the failure recorded.
        if (!Shown(kAward)) return;
        Settle();
        TapOn(kAward + "/Kuang/Comfirm_Button");
        ASSERT_FALSE(Shown(kAward));
    }

    std::vector<std::string> guide_calls;
};

TEST_F(CrazyScene, ThePanelIsReadyHiddenAndTheSideMenuOpensIt) {
    EXPECT_EQ(load_errors, 0u);
    ASSERT_NE(Get<CrazyPanel>(kPanel), nullptr);
    EXPECT_TRUE(panel().fill) << "the panel set itself up at load";
    EXPECT_FALSE(Shown(kPanel));
    OpenPanel();
    EXPECT_TRUE(Shown(kPanel));
    EXPECT_EQ(TextOf(kKuang + "Startpanel/Start_Button/StartText"), "Start");
    EXPECT_EQ(TextOf(kKuang + "Fill_Text"), "0.00%");
    // ...and the bar looks as empty as it says, its cube at the start.
    const engine::RectF bar = At(kKuang + "Bar")->placement().DrawRect();
    for (const auto& command : world->CollectDrawList().commands) {
        const auto* i = std::get_if<engine::DrawImage>(&command);
        if (!i) continue;
        if (i->sprite == "Sprites/UI/fever_bar_blue") {
            EXPECT_EQ(i->fill_amount, 0);
        }
        if (i->sprite == "Sprites/UI/fever_cube_blue") {
            // The cube's centre is compared with the bar's left edge, so at 0 % the cube sits
            // astride the bar's start, within one canvas pixel.
            EXPECT_NEAR(i->rect.x + i->rect.w / 2, bar.x, 1);
        }
    }
    EXPECT_FALSE(Shown(kKuang + "losepanel"));
    EXPECT_FALSE(Shown(kKuang + "successpanel"));
    EXPECT_FALSE(Get<engine::Button>(kKuang + "Energe_Button")->interactable);
    // Taps the disabled button as well as reading its flag, so a tap that slipped through before a
    // fever would show up in the count.
    TapOn(kKuang + "Energe_Button");
    EXPECT_EQ(panel().count, 0) << "no fever, no taps";
    TapOn(kKuang + "Close");
    EXPECT_FALSE(Shown(kPanel));
}

TEST_F(CrazyScene, StartingSpendsATicketAndRunsTwentySecondsWithTheCloseButtonHidden) {
    player().Crazytimes = 2;
    PlayFever(0);
    EXPECT_EQ(player().Crazytimes, 1);
    // The ticket's change is raised before the day's count is announced. The comparison is on the
    // whole list, so a further event of a listened kind would fail it too.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"CrazyChange", "CrazyAdd"}));
    EXPECT_EQ(daily().CrazyHave, 1);
    EXPECT_TRUE(panel().ison);
    EXPECT_FALSE(Shown(kKuang + "Close"));
    EXPECT_FALSE(Get<engine::Button>(kKuang + "Startpanel/Start_Button")->interactable);
    EXPECT_TRUE(Shown(kKuang + "EnergyIcon/WaterRipple"));
    EXPECT_TRUE(Shown(kKuang + "Click"));
    Advance(1);
    EXPECT_GT(At(kKuang + "Click")->rectTransform.localScale.x, 1.2f) << "the tap hint pulses";
    const std::string seconds = TextOf(kKuang + "Start_Text");
    // 20 s less the second just advanced and the frames the taps took leaves a little under 19,
    // hence "18." and some decimals.
    EXPECT_TRUE(seconds.starts_with("18.") && seconds.ends_with("s")) << seconds;
    // Together with the second above this makes 5.2 s, just past the hint's 5 s.
    Advance(4.2);
    EXPECT_FALSE(Shown(kKuang + "Click")) << "the hint goes after 5 s";
    // The hint is merely hidden, while the ripple must no longer be found in the scene at all.
    EXPECT_EQ(world->Find(kKuang + "EnergyIcon/WaterRipple"), nullptr) << "so does the ripple";
    ToTheEnd();
    EXPECT_FALSE(panel().ison);
    EXPECT_TRUE(Shown(kKuang + "Close"));
    EXPECT_EQ(TextOf(kKuang + "Start_Text"), "Start");
    // The clock is back at the full 20 s, ready for the next fever.
    EXPECT_FLOAT_EQ(panel().time, CrazyPanel::kSeconds);
}

TEST_F(CrazyScene, SixtyTapsChargeTheBarAndFiftyNineFail) {
    struct Case {
        int taps;
        bool charged;
        const char* fill_text;
        const char* sound;
    };
    // The two cases sit on either side of the threshold of 60 taps, so a change of one in the
    // comparison fails one of them.
    for (const Case& c :
         {Case{59, false, "failed", "recharge_off"}, Case{60, true, "Succeeded", "recharge_on"}}) {
        SCOPED_TRACE(c.taps);
        player().Crazytimes = 1;
        // Stops one tap short, so the bar can be read before and after the last one. With 60 taps
        // it shows 59/60 = 98.3 % and then 100 %; with 59 it shows 58/60 = 96.7 % and then 98.3 %.
        PlayFever(c.taps - 1);
        Frame();
        EXPECT_EQ(TextOf(kKuang + "Fill_Text"), c.taps == 60 ? "98.3%" : "96.7%");
        EXPECT_EQ(Get<engine::Image>(kKuang + "Bar/Fill")->sprite, "Sprites/UI/fever_bar_blue");
        TapOn(kKuang + "Energe_Button");
        Frame();
        EXPECT_EQ(TextOf(kKuang + "Fill_Text"), c.charged ? "100%" : "98.3%");
        EXPECT_EQ(Get<engine::Image>(kKuang + "Bar/Fill")->sprite,
                  c.charged ? "Sprites/UI/fever_bar_red" : "Sprites/UI/fever_bar_blue");
        EXPECT_EQ(Get<engine::Image>(kKuang + "Bar/Cube")->sprite,
                  c.charged ? "Sprites/UI/fever_cube_red" : "Sprites/UI/fever_cube_blue");
        // 60 taps give 2 * 4 * 60 = 480, and 59 give 472. The total already holds the fever's
        // doubling; the claims multiply it further.
        EXPECT_EQ(panel().total, 2 * kTap * c.taps) << "every tap earns twice";
        // Empties the record of sounds, so the count below covers the end of the fever without the
        // taps before it.
        Sounds();
        ToTheEnd();
        EXPECT_EQ(CountOf(Sounds(), c.sound), 1);
        EXPECT_EQ(TextOf(kKuang + "Fill_Text"), c.fill_text);
        EXPECT_EQ(Shown(kKuang + "successpanel"), c.charged);
        EXPECT_EQ(Shown(kKuang + "losepanel"), !c.charged);
        EXPECT_FALSE(Shown(kKuang + "Startpanel"));
        EXPECT_EQ(Get<engine::Image>(kKuang + "Bar/Fill")->sprite, "Sprites/UI/fever_bar_blue");
        EXPECT_EQ(player().energy, "0") << "paid only by a claim";
        TapOn(kKuang + (c.charged ? "successpanel/S_Normal_Button" : "losepanel/L_Normal_Button"));
        // A charged fever's plain claim pays the total twice, 2 * 480 = 960 for 60 taps. A failed
        // one pays it once, 472 for 59.
        EXPECT_EQ(player().energy, std::to_string((c.charged ? 2 : 1) * 2 * kTap * c.taps));
        ConfirmReward();
        player().energy = "0";
        // Hides the panel directly, whichever way the claim left it, so the next case opens it
        // from the side menu like the first.
        At(kPanel)->SetActive(false);
    }
}

// Each word of the panel is drawn once: "Start" on the button alone (the seconds left show only
// while a fever runs, and the result has neither) and the result's word once.
TEST_F(CrazyScene, TheStartWordAndTheResultWordAreEachDrawnOnce) {
    // Counts draw commands with exactly this text. Two objects drawing the same word on top of
    // each other give 2, which reading a single object's text would not reveal.
    const auto drawn = [this](std::string_view text) {
        int n = 0;
        for (const auto& command : world->CollectDrawList().commands)
            if (const auto* t = std::get_if<engine::DrawText>(&command); t && t->text == text) ++n;
        return n;
    };
    player().Crazytimes = 2;
    OpenPanel();
    // Start_Text holds "Start" too while no fever runs, so this fails if it is drawn along with
    // the button's caption.
    EXPECT_EQ(drawn("Start"), 1) << "the button's caption";
    PlayFever(60);
    Advance(1);
    const std::string seconds = TextOf(kKuang + "Start_Text");
    EXPECT_EQ(drawn(seconds), 1) << seconds;
    ToTheEnd();
    ASSERT_TRUE(Shown(kKuang + "successpanel"));
    EXPECT_EQ(drawn("Succeeded"), 1);
    EXPECT_EQ(drawn("Start"), 0) << "the start button waits under the result";
    // A fever that fell short says so once too.
    TapOn(kKuang + "successpanel/S_Normal_Button");
    ConfirmReward();
    // Uses the second of the two tickets. The charged claim closed the panel, and PlayFever opens
    // it again.
    PlayFever(0);
    ToTheEnd();
    ASSERT_TRUE(Shown(kKuang + "losepanel"));
    // The comparison is case-sensitive, so both spellings are counted and their sum must be one.
    EXPECT_EQ(drawn("failed") + drawn("Failed"), 1);
}

// One claim after a finished fever. times_total multiplies the panel's total, which is doubled
// already: 30 taps make 240, and the video claim pays 2 * 240 = 480. counted_video tells whether
// AddTimes and AdsAdd move, which a watched video on the charged side does not cause.
struct ClaimCase {
    const char* why;
    int taps;
    const char* button;
    std::vector<VideoAnswer> video;  // empty: no video asked for
    int times_total;                 // 0: nothing paid
    bool counted_video;
    bool panel_stays;
};

TEST_F(CrazyScene, EachClaimPaysItsShareOfTheTotalOnceAndOnlyAfterAWatchedVideo) {
    const ClaimCase cases[] = {
        {"failed, plain", 30, "losepanel/L_Normal_Button", {}, 1, false, true},
        {"failed, video", 30, "losepanel/L_Double_Button", {VideoAnswer::Succeed}, 2, true, true},
        {"failed, video cancelled",
         30,
         "losepanel/L_Double_Button",
         {VideoAnswer::Fail},
         0,
         false,
         true},
        {"charged, plain", 60, "successpanel/S_Normal_Button", {}, 2, false, false},
        {"charged, video",
         61,
         "successpanel/S_Threeble_Button",
         {VideoAnswer::Succeed},
         3,
         false,
         false},
        {"charged, video cancelled",
         60,
         "successpanel/S_Threeble_Button",
         {VideoAnswer::Fail},
         0,
         false,
         true},
    };
    for (const ClaimCase& c : cases) {
        SCOPED_TRACE(c.why);
        player().Crazytimes = 1;
        player().energy = "0";
        player().AddTimes = 0;
        daily().AddTimes = 0;
        bridge.ClearCalls();
        // The answers are queued before the fever, so the claim's video request finds its result
        // waiting. The plain claims queue none and must not ask.
        bridge.QueueVideoAnswers(c.video);
        PlayFever(c.taps);
        ToTheEnd();
        // Drops the events of the fever's start, leaving the AdsAdd count further down to the
        // claim.
        TakeEvents();
        reminders.clear();
        const int64_t total = 2 * kTap * c.taps;
        ASSERT_EQ(panel().total, total);
        TapOn(kKuang + c.button);
        EXPECT_EQ(VideoRequests(), c.video.empty() ? 0 : 1);
        const int64_t paid = c.times_total * total;
        EXPECT_EQ(player().energy, std::to_string(paid));
        EXPECT_EQ(Shown(kPanel), c.panel_stays);
        if (paid > 0) {
            EXPECT_EQ(reminders,
                      std::vector<std::string>{"system:You earned " + Tools::NumberToStr(paid)});
            EXPECT_TRUE(Shown("Canvas/Top/AwardPanel"));
            EXPECT_EQ(TextOf("Canvas/Top/AwardPanel/Kuang/Num_Text"), Tools::NumberToStr(paid));
            EXPECT_EQ(TextOf(kKuang + "Fill_Text"), "0.00%");
            // Reads the object's own flag, because a charged claim has closed the panel above it
            // and the start part must still be ready for the next opening.
            EXPECT_TRUE(world->Find(kKuang + "Startpanel")->activeSelf());
            ConfirmReward();
        } else {
            // The first letter of the button's path tells the two results apart: 'l' for
            // losepanel, 's' for successpanel.
            const std::string result = c.button[0] == 'l' ? "losepanel" : "successpanel";
            EXPECT_TRUE(Shown(kKuang + result)) << "the result waits for another claim";
            EXPECT_FALSE(Shown(kAward));
            // The plain claim is still there, and clears the result for the next case.
            TapOn(kKuang + result + (c.button[0] == 'l' ? "/L_Normal_Button" : "/S_Normal_Button"));
            // The cancelled video paid nothing, so the energy is the plain claim alone: 240 after
            // 30 taps, 2 * 480 = 960 after 60.
            EXPECT_EQ(player().energy, std::to_string((c.button[0] == 'l' ? 1 : 2) * total));
            ConfirmReward();
            player().energy = "0";
        }
        // Checked after the plain claim that follows a cancelled video as well, so neither of the
        // two may have counted as a watched video.
        EXPECT_EQ(player().AddTimes, c.counted_video ? 1 : 0);
        EXPECT_EQ(daily().AddTimes, c.counted_video ? 1 : 0);
        EXPECT_EQ(CountOf(TakeEvents(), "AdsAdd"), c.counted_video ? 1 : 0);
        // A second press on the same place pays nothing more.
        const std::string energy = player().energy;
        // Pressed again only if the claim paid and its button is still on show. A cancelled case
        // has already used up its result through the plain claim.
        if (Shown(kKuang + c.button) && paid > 0) TapOn(kKuang + c.button);
        EXPECT_EQ(player().energy, energy);
        At(kPanel)->SetActive(false);
    }
}

TEST_F(CrazyScene, AFeverPastTheSixtyFourBitRangePaysTheMostItCanWithOneWarning) {
    // Taps worth a quarter of the range each: their total and its multiple are one payment.
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    // The division rounds down to 2^61 - 1. One tap adds twice that to the total, and doubling
    // gives 2^63 - 4, three below the maximum. Two taps fit until they are doubled, and three go
    // past before any claim.
    const int64_t tap = kMax / 4;
    // Must come before the fevers, whose taps take their worth from this table entry.
    GameDataMgr::GetInstance().button2List.cons2List.at(0).ClickEnerge = tap;
    struct Case {
        const char* why;
        int taps;
        const char* button;
        int64_t paid;
        size_t warnings;
    };
    const Case cases[] = {
        {"the doubled total just fits", 1, "losepanel/L_Double_Button", 2 * 2 * tap, 0},
        {"the third tap goes past, the plain claim pays the most", 3, "losepanel/L_Normal_Button",
         kMax, 1},
        {"past already, doubled: still one warning", 3, "losepanel/L_Double_Button", kMax, 1},
        {"doubled past the range", 2, "losepanel/L_Double_Button", kMax, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        player().Crazytimes = 1;
        player().energy = "0";
        log.sink().Clear();
        PlayFever(c.taps);
        ToTheEnd();
        TapOn(kKuang + c.button);
        EXPECT_EQ(player().energy, std::to_string(c.paid));
        // Covers the taps, the end and the claim together. In the third case both the total and
        // its doubling go past the range, yet one warning is expected.
        EXPECT_EQ(log->Count(engine::LogLevel::Warning), c.warnings);
        ConfirmReward();
        At(kPanel)->SetActive(false);
    }
}

TEST_F(CrazyScene, AClosedResultIsStillOfferedWhenThePanelOpensAgain) {
    player().Crazytimes = 1;
    PlayFever(10);
    ToTheEnd();
    TapOn(kKuang + "Close");
    ASSERT_FALSE(Shown(kPanel));
    // The only ticket is spent by now, so the waiting result must take precedence over the
    // countdown to midnight.
    OpenPanel();
    EXPECT_TRUE(Shown(kKuang + "losepanel"));
    TapOn(kKuang + "losepanel/L_Normal_Button");
    EXPECT_EQ(player().energy, std::to_string(2 * kTap * 10));
}

TEST_F(CrazyScene, AGuidedFeverIsChargedWithoutTapsAndItsTripleClaimNeedsNoVideo) {
    player().CrazyGuide = true;
    player().Crazytimes = 1;
    // Seven taps are far below the 60 a normal fever needs, so the success shown below comes from
    // the guide flag. The triple claim then pays 3 * 56 = 168.
    PlayFever(7);
    EXPECT_EQ(guide_calls, std::vector<std::string>{"Hide"});
    ToTheEnd();
    EXPECT_EQ(guide_calls, (std::vector<std::string>{"Hide", "Step3"}));
    EXPECT_TRUE(Shown(kKuang + "successpanel"));
    TapOn(kKuang + "successpanel/S_Threeble_Button");
    EXPECT_EQ(VideoRequests(), 0);
    EXPECT_EQ(player().energy, std::to_string(3 * 2 * kTap * 7));
    // The claim clears the flag, so later fevers need their 60 taps and their video again.
    EXPECT_FALSE(player().CrazyGuide);
    EXPECT_EQ(guide_calls, (std::vector<std::string>{"Hide", "Step3", "Xiaohui"}));
    EXPECT_FALSE(Shown(kPanel));
}

TEST_F(CrazyScene, TheFirstFeverAfterTheTutorialIsPlayedThroughItsGuideToTheEnd) {
    // Replaces the recording connection made in SetUp, so the fever's steps now reach the guide
    // itself and guide_calls stays empty.
    wiring.guides = WireScreens().guides;  // the real guide
    player().CrazyGuide = true;
    player().Crazytimes = 1;
    OpenPanel();
    // The guide is looked for only once background loading has finished and a frame has run,
    // because it is not there as soon as the panel opens.
    world->WaitForBackgroundLoads();
    Frame();
    ASSERT_NE(CrazyTimeGuide::intance, nullptr) << "opening the panel shows the guide";
    TapOn(kKuang + "Startpanel/Start_Button");
    Frame();
    TapOn(kKuang + "Startpanel/Start_Button");
    EXPECT_TRUE(panel().ison);
    EXPECT_FALSE(CrazyTimeGuide::intance->gameObject().activeSelf()) << "hidden for the fever";
    ToTheEnd();
    ASSERT_NE(CrazyTimeGuide::intance, nullptr);
    EXPECT_TRUE(CrazyTimeGuide::intance->gameObject().activeSelf());
    // No energy tap was made, so the total is 0. This claim is about the guide's course, not about
    // the payment.
    TapOn(kKuang + "successpanel/S_Threeble_Button");
    EXPECT_EQ(VideoRequests(), 0);
    EXPECT_FALSE(player().CrazyGuide);
    Frame();
    EXPECT_EQ(CrazyTimeGuide::intance, nullptr) << "the guide is gone for good";
}

TEST_F(CrazyScene, TheNinthFeverOfADayIsNotAnnouncedButStillCounted) {
    player().Crazytimes = 2;
    // With eight fevers already counted, this start makes nine. A first start of the day raises
    // CrazyAdd as well; here CrazyChange stands alone, though the ticket is spent as usual.
    daily().CrazyHave = 8;
    PlayFever(0);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"CrazyChange"});
    EXPECT_EQ(daily().CrazyHave, 9);
    EXPECT_EQ(player().Crazytimes, 1);
}

TEST_F(CrazyScene, WithoutTicketsTheStartButtonCountsDownToMidnight) {
    // From 13:54:53 to midnight is 10 h 5 min 7 s, and the parts are written without leading
    // zeros.
    EXPECT_EQ(CrazyPanel::MidnightText(13, 54, 53), "10:5:7");
    player().Crazytimes = 0;
    wall->SetLocal({2026, 3, 10, 23, 59, 57});
    OpenPanel();
    const std::string caption = kKuang + "Startpanel/Start_Button/StartText";
    EXPECT_FALSE(Get<engine::Button>(kKuang + "Startpanel/Start_Button")->interactable);
    EXPECT_EQ(TextOf(caption), "0:0:3");
    // The wall clock and the game's time move separately. The clock goes to 23:59:59 here, and the
    // next line lets the once-a-second refresh read it, giving 3 - 2 = 1 second.
    wall->AdvanceSeconds(2);
    Advance(1.05);
    EXPECT_EQ(TextOf(caption), "0:0:1");
    TapOn(kKuang + "Startpanel/Start_Button");
    EXPECT_FALSE(panel().ison);
    // A ticket arrives while the panel is open.
    player().Crazytimes = 1;
    // The caption is read straight after the event with no frame between, so the event's handler
    // must refresh the button itself.
    EventCenter::GetInstance().EvenTrigger("CrazyChange");
    EXPECT_EQ(TextOf(caption), "Start");
    EXPECT_TRUE(Get<engine::Button>(kKuang + "Startpanel/Start_Button")->interactable);
    // Two more seconds would let a countdown still running write over the caption.
    Advance(2);
    EXPECT_EQ(TextOf(caption), "Start") << "the countdown has stopped";
}

TEST_F(CrazyScene, TicketsArrivingWhileTheCountdownRunsOfferTheStartAtOnce) {
    const std::string button = kKuang + "Startpanel/Start_Button";
    struct Case {
        const char* name;
        // A plain function pointer takes no captures, so the cases reach the player's data through
        // the singletons instead of the fixture.
        void (*give)();
    };
    const Case cases[] = {
        {"a new day", [] { EventCenter::GetInstance().EvenTrigger("ANewDay"); }},
        {"the daily task's reward",
         [] {
             GameDataManager::GetInstance()._playerdata.Crazytimes += 2;
             EventCenter::GetInstance().EvenTrigger("CrazyAdd");
         }},
        {"no event at all", [] { GameDataManager::GetInstance()._playerdata.Crazytimes += 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has left tickets behind, and the countdown runs only without any.
        player().Crazytimes = 0;
        wall->SetLocal({2026, 3, 10, 23, 0, 0});
        OpenPanel();
        Advance(1.05);
        EXPECT_EQ(TextOf(button + "/StartText"), "1:0:0");
        c.give();
        // Long enough for one more tick of the countdown. In the last case no event is raised, so
        // that tick is what has to notice the ticket.
        Advance(1.05);
        // At least one, not an exact number, because the cases hand out different amounts.
        EXPECT_GE(player().Crazytimes, 1);
        EXPECT_EQ(TextOf(button + "/StartText"), "Start");
        EXPECT_TRUE(Get<engine::Button>(button)->interactable);
        Advance(2);
        EXPECT_EQ(TextOf(button + "/StartText"), "Start") << "the countdown has stopped";
        TapOn(kKuang + "Close");
        Settle();
    }
}

TEST_F(CrazyScene, ThePanelSpeaksBothLanguages) {
    OpenPanel();
    // 0 is Chinese and 1 is English. The result parts are hidden at this point, yet their texts
    // must change as well, since they are shown later without another language event.
    EventCenter::GetInstance().EvenTrigger("ChangeLan", 0);
    EXPECT_EQ(TextOf(kKuang + "Title_Text"), "能源狂热");
    EXPECT_EQ(Get<engine::Text>(kKuang + "Title_Text")->font, "DroidSansChinese");
    EXPECT_EQ(TextOf(kKuang + "Startpanel/Start_Button/StartText"), "开始狂热");
    EXPECT_EQ(TextOf(kKuang + "successpanel/S_Threeble_Button/Sucdouble_Text"), "三倍领取");
    EXPECT_EQ(Get<engine::Text>(kKuang + "losepanel/Failed_Text")->fontSize, 35);
    EventCenter::GetInstance().EvenTrigger("ChangeLan", 1);
    EXPECT_EQ(TextOf(kKuang + "losepanel/L_Double_Button/Doubleget_Text"), "200% Claim");
    EXPECT_EQ(Get<engine::Text>(kKuang + "Title_Text")->font, "Arial");
}

}  // namespace
