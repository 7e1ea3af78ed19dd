#include "sim/screens_play.h"

#include "core/game_data_manager.h"

namespace {

constexpr std::string_view kReward = "Prefabs/Price";

int Gems() {
    return GameDataManager::GetInstance()._playerdata.diamond;
}

bool Shown(const engine::GameObject* o) {
    return o && o->activeInHierarchy();
}

}  // namespace

void ScreensPlay::Play(SimPlayer& player) {
    FloatingRewards(player);
    FreeGems(player);
}

void ScreensPlay::CloseRewardDialog(SimPlayer& player) {
    if (engine::GameObject* award = player.Find("AwardPanel"); Shown(award))
        player.Press("Comfirm_Button", award);
}

void ScreensPlay::FloatingRewards(SimPlayer& player) {
    // The dialog layer itself: the panels' frames have edges named "Top" too.
    engine::GameObject* canvas = player.Find("Canvas");
    engine::GameObject* top = canvas ? canvas->Find("Top") : nullptr;
    engine::GameObject* reward = top ? player.Find(kReward, top) : nullptr;
    const bool shown = Shown(reward);
    if (shown && !reward_shown_) {
        // A keen player, yet not one who catches every one.
        if (++rewards_seen_ % 3 != 0) tap_reward_at_ = player.time() + kReaction;
    }
    reward_shown_ = shown;
    if (shown && tap_reward_at_ >= 0 && player.time() >= tap_reward_at_) {
        tap_reward_at_ = -1;
        if (player.Click(*reward)) {
            player.Count("floating rewards tapped");
            box_open_ = true;
        }
        return;
    }
    // A tap meant for the crystal or the Fever button can land on a reward flying past: the box
    // it opens pauses the game until it is answered, so any open box is answered.
    engine::GameObject* box = player.Find("PriceWindow");
    if (Shown(box)) {
        box_open_ = true;
        if (player.Press("button", box)) player.Count("Energy Box videos");
        return;
    }
    if (!box_open_) return;
    box_open_ = false;
    CloseRewardDialog(player);
}

void ScreensPlay::FreeGems(SimPlayer& player) {
    if (player.time() < shop_wait_until_) return;
    engine::GameObject* shop = player.Find("StorePanel");
    switch (shop_step_) {
        case 0:
            if (player.time() < next_shop_at_ || box_open_) return;
            next_shop_at_ = player.time() + kShopEvery;
            if (!shop) {
                player.NoteMissing("StorePanel");
                return;
            }
            if (player.Press("Store_Button")) shop_step_ = 1;
            break;
        case 1:
            gems_before_ = Gems();
            if (!Shown(shop) || !player.Press("Button1", shop)) {
                shop_step_ = 0;
                return;
            }
            shop_step_ = 2;
            shop_wait_until_ = player.time() + 1;  // the video's answer comes between frames
            break;
        default:
            if (Gems() >= gems_before_ + 15) player.Count("free shop gems");
            CloseRewardDialog(player);
            if (Shown(shop)) player.Press("Close", shop);
            shop_step_ = 0;
            break;
    }
}
