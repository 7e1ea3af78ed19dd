#pragma once
// The real game scene with every screen (see GameScene); Start() loads it with the login reward
// put away.
#include <initializer_list>

#include "tests/fixtures/game_scene.h"

class ScreenScene : public GameScene {
  protected:
    void Start() {
        LoadGame();
        PutAwayLoginReward();
    }
    // A first launch is a new day: the login reward covers the screen until the player
    // leaves it.
    void PutAwayLoginReward() {
        Frame();
        HideLoginReward();
    }
    // Records every raising of `names` in `events`, in order, with the language a language
    // change carries.
    void Record(std::initializer_list<const char*> names) { Listen(names, true); }
};
