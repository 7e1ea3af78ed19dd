#include "sim/daily_play.h"

#include "core/game_manager.h"
#include "daily/daily_task.h"
#include "engine/scene.h"
#include "engine/wall_clock.h"

namespace {

constexpr double kTaskLookEvery = 30;

bool Shown(const engine::GameObject* o) {
    return o && o->activeInHierarchy();
}

}  // namespace

void DailyPlay::Play(SimPlayer& player, bool keen) {
    // The player puts the game away in the last minute of the day and comes back after
    // midnight: the game saves the time when it loses focus and finds the new day on return.
    const engine::CivilTime now = engine::Wall().Now().Civil();
    GameManager* game = GameManager::intance;
    if (!game) return;
    if (away_) {
        if (now.day == day_) return;
        away_ = false;
        game->OnApplicationFocus(true);
    } else if (now.hour == 23 && now.minute == 59) {
        away_ = true;
        day_ = now.day;
        game->OnApplicationFocus(false);
        return;
    }
    if (engine::GameObject* award = player.Find("AwardPanel"); Shown(award)) {
        player.Press("Comfirm_Button", award);
        return;
    }
    if (engine::GameObject* login = player.Find("DailyPrice"); Shown(login)) {
        player.Press(keen ? "Double_Button" : "Normal_Button", login);
        return;
    }
    if (keen && player.time() >= next_task_look_) {
        next_task_look_ = player.time() + kTaskLookEvery;
        ClaimTasks(player);
    }
}

void DailyPlay::ClaimTasks(SimPlayer& player) {
    DailyTask* tasks = DailyTask::instance;
    if (!tasks) {
        player.NoteMissing("DailyTask");
        return;
    }
    bool waiting = false;
    for (const auto& row : tasks->Liist) waiting = waiting || (row && row->Claimable());
    if (!waiting) return;
    if (!player.Press("button_Left1")) return;
    for (const auto& row : tasks->Liist) {
        if (row && row->Claimable() && row->button) player.Click(row->button->gameObject());
    }
    player.Press("Close", &tasks->gameObject());
}
