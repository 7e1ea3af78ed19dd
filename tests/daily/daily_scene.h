#pragma once
// The real game scene (see GameScene) for the daily screens: the login reward left where the
// game puts it, reminders shown as toasts, and the events the daily screens raise written down
// in order. Relaunch() quits and starts the game again on the same save.
#include <string>

#include "tests/fixtures/game_scene.h"

class DailyScene : public GameScene {
  protected:
    static constexpr const char* kTasks = "Canvas/Mid/DailyTask";
    static constexpr const char* kAward = "Canvas/Top/AwardPanel";

    Reminders KeepReminders() const override { return Reminders::Shown; }

    void SetUp() override {
        GameScene::SetUp();
        LoadGame();
        Started();
    }
    // Quits (the game saves) and launches again on the same save at `when`.
    void Relaunch(const engine::CivilTime& when) {
        GameScene::Relaunch(when);
        Started();
    }
    // The player leaves the game and comes back at `when`.
    void ComeBack(const engine::CivilTime& when) {
        game().OnApplicationFocus(false);
        wall->SetLocal(when);
        game().OnApplicationFocus(true);
        Frame();
        Settle();
    }
    // A finger on the middle of the object, the native side's answers, and a frame for what
    // they open.
    void TapOn(std::string_view path) {
        GameScene::TapOn(path);
        Frame();
    }

  private:
    void Started() {
        // A player who has met the Allspark guide, whose overlay would take the taps.
        player().FireGuide = false;
        Settle();
        // Every control the daily screens look for is in their files: none logs a missing one.
        load_errors = log->Count(engine::LogLevel::Error);
        Listen({"DiamondChange", "LuckyChange", "AdsAdd", "CrazyAdd", "DayTaskChange"});
    }
};
