#pragma once
// The real game scene (see GameScene) loaded for the Time travel, Allspark and Lucky draw
// panels: the feature guides met, the login reward put aside, the Lucky draw's draws scripted,
// and the events the boosters raise written down in order.
#include <deque>
#include <string>
#include <vector>

#include "engine/random.h"
#include "tests/fixtures/game_scene.h"

// The game's generator, with the Lucky draw's draws (ranges 0-99 and 30-99) taken from a list
// while it lasts; every draw's range is written down.
class ScriptedDraws : public engine::Random {
  public:
    using engine::Random::Range;
    int Range(int min, int max) override {
        const bool lucky = max == 100 && (min == 0 || min == 30);
        if (!lucky) return engine::Random::Range(min, max);
        asked_from.push_back(min);
        if (next.empty()) return engine::Random::Range(min, max);
        const int d = next.front();
        next.pop_front();
        return d;
    }
    std::deque<int> next;
    std::vector<int> asked_from;
};

class TravelBoosterScene : public GameScene {
  protected:
    Reminders KeepReminders() const override { return Reminders::SharedPrompts; }

    void SetUp() override {
        GameWorld::SetUp();
        engine::SetRng(&draws);
        Boot();
        LoadGame();
        DismissGuides();
        // The login reward greets the start of a new day over every panel: claimed elsewhere.
        HideLoginReward();
        Listen({"AdsAdd", "AllsparkChange", "LuckyChange", "DiamondChange", "CrazyChange",
                "TimeTravelChange", "TimeTravel"});
    }
    void TearDown() override {
        GameScene::TearDown();
        engine::SetRng(nullptr);
    }

    // Here every object asked about must be in the scene.
    bool Shown(std::string_view path) { return At(path) && GameScene::Shown(path); }

    ScriptedDraws draws;
};
