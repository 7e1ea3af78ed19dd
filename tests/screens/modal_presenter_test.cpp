// One screen over the game at a time, in the real game scene: dialogs asked for together come
// up one after the other, taps at the drawn place reach only the one on top, and the floating
// reward stays out of the way of open panels and dialogs.
#include <string>

#include "platform/adds.h"
#include "screens/desktop_ad_host.h"
#include "screens/feature_guides.h"
#include "screens/flying_price.h"
#include "screens/price_window.h"
#include "tests/fixtures/game_scene.h"
#include "tests/screens/toast_boxes.h"

namespace {

const std::string kAward = "Canvas/Top/AwardPanel";
const std::string kAwardOk = kAward + "/Kuang/Comfirm_Button";
const std::string kLoginDouble = std::string("Canvas/Mid/DailyPrice/BK/Double_Button");
const std::string kLoginPlain = std::string("Canvas/Mid/DailyPrice/BK/Normal_Button");
const std::string kOff = "Canvas/Mid/OffPanel";
const std::string kFirePanel = "Canvas/Mid/FirePanel";
const std::string kTasks = "Canvas/Mid/DailyTask";

class OneModalAtATime : public GameScene {
  protected:
    engine::GameObject* Named(std::string_view root, std::string_view name) {
        engine::GameObject* top = At(root);
        if (!top) return nullptr;
        for (auto* b : top->GetComponentsInChildren<engine::Button>(true))
            if (b->gameObject().name() == name) return &b->gameObject();
        return nullptr;
    }
    int Interstitials() { return static_cast<int>(bridge.CallsTo("CreateInterstitial").size()); }
    // The floating rewards on the top layer now, shown or not.
    FlyingPrice* Flying() {
        for (auto* f : At("Canvas/Top")->GetComponentsInChildren<FlyingPrice>(false)) return f;
        return nullptr;
    }
};

TEST_F(OneModalAtATime, TheDoubledDayOneRewardComesBeforeTheAllsparkGuide) {
    LoadGame();
    ASSERT_TRUE(Shown(kLogin));
    ASSERT_TRUE(player().FireGuide);
    TapOn(kLoginDouble);
    Settle();
    EXPECT_EQ(player().diamond >= 40, true);
    ASSERT_TRUE(Shown(kAward)) << "the reward dialog shows what was paid";
    EXPECT_EQ(FireGuide::intance, nullptr) << "the guide waits for the dialog";
    // The OK at its drawn place closes the dialog and opens nothing under it.
    TapOn(kAwardOk);
    Settle();
    EXPECT_FALSE(Shown(kAward));
    EXPECT_FALSE(Shown(kFirePanel));
    ASSERT_NE(FireGuide::intance, nullptr) << "then the guide comes up";
    TapOn(&FireGuide::intance->gameObject());
    Settle();
    EXPECT_TRUE(Shown(kFirePanel));
    EXPECT_FALSE(player().FireGuide);
}

TEST_F(OneModalAtATime, AReturningPlayerGetsTheLoginRewardAndTheWelcomeBackOneAfterTheOther) {
    LoadGame();
    SkipLoginReward();
    // A day and an hour later: a new day's reward and an absence to pay.
    Relaunch(engine::CivilTime{2026, 3, 11, 13});
    const bool login = Shown(kLogin);
    const bool off = Shown(kOff);
    ASSERT_NE(login, off) << "exactly one of the two is up";
    ASSERT_TRUE(login) << "the login reward, asked for first";
    const std::string energy = player().energy;
    TapOn(kLoginPlain);
    Settle();
    EXPECT_FALSE(Shown(kLogin));
    EXPECT_EQ(player().energy, energy) << "the tap took the login reward only";
    ASSERT_TRUE(Shown(kAward)) << "its own reward dialog next";
    EXPECT_FALSE(Shown(kOff));
    TapOn(kAwardOk);
    Settle();
    ASSERT_TRUE(Shown(kOff)) << "then the welcome back";
    TapOn(Named(kOff, "Single"));
    Settle();
    EXPECT_FALSE(Shown(kOff));
    EXPECT_NE(player().energy, energy) << "which paid the absence";
}

// On a returning start the scene's welcome toast, up for its first seconds, lies beside what the
// login reward that opens with it shows, and the reward's buttons still take the finger.
TEST_F(OneModalAtATime, TheWelcomeToastLeavesTheLoginRewardInSight) {
    LoadGame();
    SkipLoginReward();
    Relaunch(engine::CivilTime{2026, 3, 11, 13});
    ASSERT_TRUE(Shown(kLogin));
    ASSERT_TRUE(Shown("Canvas/System/Reminder")) << "the welcome is still up";
    Settle();
    ASSERT_TRUE(Shown("Canvas/System/Reminder"));
    std::vector<const engine::GameObject*> shown;
    for (engine::Graphic* g : At(kLogin)->GetComponentsInChildren<engine::Graphic>(false)) {
        const engine::RectF r = g->gameObject().placement().DrawRect();
        // Not the backdrop nor the frame's own drawing.
        if (r.w < engine::kCanvasWidth && r.w * r.h < 600 * 600) shown.push_back(&g->gameObject());
    }
    ASSERT_NE(At(kLoginPlain), nullptr);
    ExpectToastsBeside(*world, 1, shown);
    TapOn(kLoginPlain);
    Settle();
    EXPECT_FALSE(Shown(kLogin));
    EXPECT_TRUE(Shown(kAward));
}

TEST_F(OneModalAtATime, AnInterstitialWaitsForTheLoginRewardLeftUntapped) {
    LoadGame();
    ASSERT_TRUE(Shown(kLogin));
    for (int i = 0; i < 100; ++i) Advance(1);
    EXPECT_EQ(Interstitials(), 0) << "no ad over an untaken reward";
    EXPECT_TRUE(Shown(kLogin));
    ClaimLoginReward();
    Advance(2.5);
    EXPECT_EQ(Interstitials(), 1) << "the waiting ad comes once, after the dialogs";
}

// Left idle in the window for 20 of the idle timer's 45 s periods, the game shows one ad at a
// time: one left up stays the only one, one tap on its close button takes it away, and the next
// comes 45 s after the last one went.
TEST_F(OneModalAtATime, AnIdleGameShowsOneInterstitialAtATimeAndOneTapClosesEach) {
    WindowAdHost host;
    bridge.SetAdHost(&host);
    LoadMainScreen();
    DismissGuides();
    constexpr double kPeriod = 45, kStep = 0.25;
    auto overlays = [&] {
        int n = 0;
        for (size_t i = 0; i < world->scene().rootCount(); ++i)
            n += world->scene().GetRoot(i)->name() == "AdOverlay";
        return n;
    };
    int most_up = 0;
    double now = 0;
    auto idle = [&](double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kStep) {
            Advance(kStep);
            bridge.DeliverPending();
            now += kStep;
            most_up = std::max(most_up, overlays());
        }
    };
    // Left up for six periods: still the one ad.
    idle(6 * kPeriod);
    EXPECT_EQ(most_up, 1);
    EXPECT_EQ(Interstitials(), 1) << "none asked for while one is up";
    EXPECT_EQ(game().idle.timer, IdleTimer::kRestart) << "the wait starts when it closes";
    // A dialog asked for meanwhile does not open under it: it comes once the ad is closed.
    bool welcome_back = false;
    GameManager::Present(ModalKind::WelcomeBack, [&] { welcome_back = true; });
    Frame();
    EXPECT_FALSE(welcome_back);
    TapOn(world->Find("AdOverlay/Card/Close"));
    EXPECT_EQ(overlays(), 0) << "one tap closed it";
    Frame();
    EXPECT_TRUE(welcome_back);

    // The other fourteen periods, each ad closed as soon as it can be.
    std::vector<double> closed_at = {now};
    std::vector<double> asked_at;
    int asked = Interstitials();
    while (now < 20 * kPeriod) {
        idle(kStep);
        if (Interstitials() > asked) {
            asked = Interstitials();
            asked_at.push_back(now);
        }
        if (overlays() == 1 && world->Find("AdOverlay")->GetComponent<AdOverlay>()->closable()) {
            TapOn(world->Find("AdOverlay/Card/Close"));
            ASSERT_EQ(overlays(), 0) << "one tap for each ad, at " << now << " s";
            closed_at.push_back(now);
        }
    }
    EXPECT_EQ(most_up, 1);
    ASSERT_GE(asked_at.size(), 10u) << "the ads keep coming while the player stays away";
    ASSERT_LE(asked_at.size(), closed_at.size());
    for (size_t i = 0; i < asked_at.size(); ++i)
        EXPECT_GE(asked_at[i] - closed_at[i], kPeriod - 1) << "ad " << i + 2;
    bridge.SetAdHost(nullptr);
}

// A native side that shows interstitials and never reports one closed: the ad is given up after
// two minutes of play with the window in focus (time away does not count), with a warning; the
// dialog that waited behind it comes up, and the ads go on one at a time.
TEST_F(OneModalAtATime, AnInterstitialNeverReportedClosedIsGivenUpAfterTwoMinutesInFocus) {
    bridge.SetInterstitialsUnreported(true);
    LoadMainScreen();
    DismissGuides();
    ADDS& ads = ADDS::GetInstance();
    auto play = [&](double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.5) {
            Advance(0.5);
            bridge.DeliverPending();
        }
    };
    play(IdleTimer::kRestart - IdleTimer::kAdvertBelow + 3);
    ASSERT_EQ(Interstitials(), 1);
    ASSERT_TRUE(ads.InterstitialUp());
    bool welcome_back = false;
    GameManager::Present(ModalKind::WelcomeBack, [&] { welcome_back = true; });

    // Ten minutes with the window in the background do not count.
    game().OnApplicationFocus(false);
    play(600);
    game().OnApplicationFocus(true);
    play(ADDS::kInterstitialGiveUpSeconds - 5);
    EXPECT_TRUE(ads.InterstitialUp());
    EXPECT_FALSE(welcome_back) << "the dialog waits behind the ad";
    EXPECT_FALSE(log->Contains(engine::LogLevel::Warning, "taken as closed"));

    play(10);
    EXPECT_FALSE(ads.InterstitialUp());
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "interstitial not reported closed"));
    EXPECT_TRUE(welcome_back) << "the dialog comes once the ad is given up";
    EXPECT_EQ(Interstitials(), 1);

    // The next one comes after the idle wait, and is given up in turn.
    play(IdleTimer::kRestart - IdleTimer::kAdvertBelow + ADDS::kInterstitialGiveUpSeconds + 10);
    EXPECT_EQ(Interstitials(), 2);
    EXPECT_FALSE(ads.InterstitialUp());
}

TEST_F(OneModalAtATime, TheFloatingRewardWaitsUnderAnOpenPanelAndTheTapReachesThePanel) {
    LoadMainScreen();
    DismissGuides();
    StopTicks();
    // Launched over the main screen, then the daily tasks are opened over it.
    GameManager::events.floatingRewardDue.Invoke(0);
    FlyingPrice* reward = Flying();
    ASSERT_NE(reward, nullptr);
    TapOn("Canvas/Bot/MainScreen/LeftPanel/button_Left1");
    Settle();
    ASSERT_TRUE(Shown(kTasks));
    Frame();
    EXPECT_TRUE(reward->parked());
    const float time_left = reward->timeDS;
    Advance(1);
    EXPECT_EQ(reward->timeDS, time_left) << "its time stands still while parked";
    // The reward right over the panel's close button, as its path takes it, when the finger
    // comes down there.
    engine::GameObject* close = Named(kTasks, "Close");
    ASSERT_NE(close, nullptr);
    const engine::Vec2 c = Centre(close->placement().DrawRect());
    reward->gameObject().rectTransform.anchoredPosition = {c.x - engine::kCanvasWidth / 2,
                                                           engine::kCanvasHeight / 2 - c.y};
    TapOn(close);
    Settle();
    EXPECT_FALSE(Shown(kTasks)) << "the tap closed the panel";
    EXPECT_FALSE(PriceWindow::intance && PriceWindow::intance->gameObject().activeSelf())
        << "and did not open the Energy Box";
    // Back on the main screen it flies on.
    Frame();
    EXPECT_FALSE(reward->parked());
    // No new reward takes off while a panel is open.
    TapOn("Canvas/Bot/MainScreen/LeftPanel/button_Left1");
    Settle();
    reward->gameObject().SetActive(false);
    GameManager::events.floatingRewardDue.Invoke(1);
    EXPECT_EQ(Flying(), nullptr);
}

}  // namespace
