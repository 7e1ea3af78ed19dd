#pragma once
// The booster panels in the real game scene (see GameScene), with the game's generator seeded
// alike in every test. Tests load the scene themselves, after any change to the save.
#include <string>

#include "engine/random.h"
#include "tests/fixtures/game_scene.h"

class BoosterScene : public GameScene {
  protected:
    void SetUp() override {
        GameWorld::SetUp();
        engine::Rng().Seed(7);
        Boot();
    }

    // Loads the game scene; the day's login reward, which covers the screen on a new day, is put
    // aside as if taken.
    void LoadGame() {
        GameScene::LoadGame();
        SkipLoginReward();
    }
    // Holds the production still and stops the once-a-second tick, so energy moves only by
    // what the screens pay.
    void HoldProduction(const char* per_second) {
        game().production.SetProduce(per_second);
        StopTicks();
    }
    int VideoRequests() const {
        return static_cast<int>(bridge.CallsTo("CreateRewardVideo").size());
    }
};
