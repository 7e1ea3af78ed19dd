#pragma once
// The controller of a running game: start-up, the once-a-second tick that pays the production
// and saves, the idle timer with its hint and interstitial, focus loss and return, the new-day
// test, the unlock monitor, the Mecha offers and the shared prompts.
#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock_rules.h"
#include "core/game_events.h"
#include "core/production.h"
#include "core/save_guard.h"
#include "core/statistics.h"
#include "engine/scene.h"
#include "engine/tasks.h"
#include "framework/event_center.h"

namespace engine {
class KeyValueStore;
}

class GameManager : public engine::Component {
  public:
    static constexpr std::string_view kLastTimeKey = "LastTime";
    static constexpr std::string_view kInterstitial = "is_im001";

    GameManager();
    ~GameManager() override;

    TimeSpan time{};
    const ButtonCons* button = nullptr;
    // The running controller. Cleared when it is destroyed, so callers test it first.
    static GameManager* intance;
    engine::Handle<engine::GameObject> left;
    engine::Handle<engine::GameObject> TopAnomator;
    engine::Handle<engine::GameObject> Offpanel;
    engine::Handle<engine::GameObject> Gexin;
    engine::Handle<engine::GameObject> Guide;
    engine::Handle<engine::GameObject> storePanel;
    engine::Handle<engine::GameObject> topPanel;
    // Produce and the progress of Mechas 1-6.
    Production production;
    int count = 0;
    float wid = 1;
    float width = engine::kCanvasWidth / 2;
    float height = engine::kCanvasHeight / 2;
    int TimeCount = 0;
    std::string unlock = "已解锁";
    std::string remind = "您的能量不足";
    std::string remind2 = "您的钻石不足";
    bool IsANewDay = false;
    bool IsNewPrice = false;
    engine::Handle<engine::GameObject> DailyPrice;
    // Upgrades cost nothing while an Allspark runs.
    bool WhoseYourdaddy = false;
    // Holds `timer`, the idle seconds left before the hint.
    IdleTimer idle;
    int a = 20;

    // What the game's rules tell the screens; the screens' connections end with them.
    static inline GameEvents events;
    // Puts a screen that covers the game up through `events.modalWanted`, or at once when
    // nobody hears it.
    static void Present(ModalKind kind, std::function<void()> show);

    const std::string& Produce() const { return production.Produce(); }
    // Recomputes Produce from the records.
    void Total();
    // Recomputes the progress of Mecha `type` + 1 and shows Gexin when a revolution is offered.
    bool E_GiveProgress(int type);
    float GetRoboProgress(int type) const { return production.GetRoboProgress(type); }

    // Time since the last save; zero when none is stored or it cannot be read.
    TimeSpan CalculateTime() const;
    TimeSpan OffTime(const engine::LocalTime& now, std::string_view lasttime) const;
    bool CheckIsANewDay() const;
    void MonitorUnlock();
    void CheckRobo(const std::any& info = {});
    void Load_R();
    void NoEnergy();
    void NoDiamond();
    void ClickAnimation(bool Crazy);
    void show();
    void FireFlash(bool swich);
    void ShowFireGuide(const std::any& info = {});
    void ChangeLan(const std::any& info);

    // Starts the once-a-second tick (its first run at once); the tutorial calls it when done.
    void StartTick();
    bool ticking() const;
    // One tick: pay a second of production, save, offer Mechas, redraw the part panel.
    void Tick();

    // The window lost or regained focus. A regain that follows no loss is ignored, so the
    // first focus report at launch does not run the new-day test a second time.
    void OnApplicationFocus(bool focus);
    void OnApplicationPause(bool paused) { OnApplicationFocus(!paused); }
    // The window is closing: after the tutorial, store the time and the records and flush.
    // False (logged) when that save could not be written; the file keeps the last whole save.
    bool OnQuit();
    // The tick's save now: the time and the records, the day's backup, a flush. False (the
    // player told) when it could not be written.
    bool SaveNow();
    // Whether the last save failed, and why.
    const SaveGuard& saves() const { return save_guard_; }

    // Developer start without the tutorial: on a store with no saved player, saves a fresh
    // player whose tutorial is done. Returns whether it did.
    static bool SkipTutorialOnFreshSave(engine::KeyValueStore& store);

  private:
    void on_awake() override;
    void on_start() override;
    void on_update() override;

    // Steps of the first showing repeated on a regain of focus: new-day test and login reward.
    void NewDayAndLoginReward();
    // At start-up and on a regain of focus after 2 minutes away: the offline earnings.
    void ShowOfflineEarnings();
    void ApplyWords(int language);
    // The unlock sound and, when there are words, the unlock toast.
    void AnnounceUnlock(std::string_view text);
    bool TutorialPending() const;
    engine::Vec2 UiPosition(engine::Vec2 canvas_point) const;

    engine::TaskHandle tick_;
    SaveGuard save_guard_;
    StatsCounter statistics_;
    bool focus_lost_ = false;
    // The unlock monitor holds its notices back (in `held_unlocks_`) while this is set.
    bool hold_unlocks_ = false;
    std::vector<std::string> held_unlocks_;
    EventSubscription change_lan_;
    EventSubscription robot_change_;
    EventSubscription ads_add_;
};

// A developer button of the scene.
class AddMoney : public engine::Component {
  public:
    static constexpr std::string_view kGift = "10000000000000";
    void AddMoneyButton();
};

// Makes GameManager and AddMoney available to scene files.
void RegisterGameManagerComponents();
