#include "sim/screens_play.h"

#include "core/game_data_manager.h"
#include "screens/feature_guides.h"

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
        // A keen player, yet one who watches only so many videos an hour.
        const double per_hour = player.boxesPerHour();
        if (per_hour > 0 && player.time() >= next_reward_at_)
            tap_reward_at_ = player.time() + kReaction;
    }
    reward_shown_ = shown;
    if (shown && tap_reward_at_ >= 0 && player.time() >= tap_reward_at_) {
        tap_reward_at_ = -1;
        if (player.Click(*reward)) {
            player.Count("floating rewards tapped");
            box_open_ = true;
            next_reward_at_ = player.time() + 3600 / player.boxesPerHour();
        }
        return;
    }
    if (AnswerBox(player) || !box_open_) return;
    box_open_ = false;
    CloseRewardDialog(player);
}

bool ScreensPlay::ClearScreen(SimPlayer& player) {
    // The Allspark's guide covers the screen from the first counted video: a tap anywhere opens
    // the Allspark panel, which the player closes again (the boosters' play switches the
    // Allspark on when it pays).
    if (FireGuide* guide = FireGuide::intance; guide && Shown(&guide->gameObject())) {
        guide_tapped_ = player.TapOn(guide->gameObject()) || guide_tapped_;
        return true;
    }
    if (guide_tapped_) {
        guide_tapped_ = false;
        if (engine::GameObject* fire = player.Find("FirePanel"); Shown(fire))
            player.Press("Close", fire);
        return true;
    }
    return AnswerBox(player);
}

bool ScreensPlay::AnswerBox(SimPlayer& player) {
    // A tap meant for the crystal or the Fever button can land on a reward flying past: the box
    // it opens pauses the game until it is answered, so any open box is answered. Its video is
    // asked for once; one that has not paid after a while (the game's clock stands still, so
    // frames count) is given up: the box closed and the warning's second chance declined.
    if (engine::GameObject* warning = player.Find("PriceConfirm"); Shown(warning)) {
        player.Press("Button", warning);
        return true;
    }
    engine::GameObject* box = player.Find("PriceWindow");
    if (!Shown(box)) {
        box_frames_ = -1;
        return false;
    }
    box_open_ = true;
    if (box_frames_ < 0) {
        if (player.Press("button", box)) player.Count("Energy Box videos");
        box_frames_ = 0;
    } else if (++box_frames_ >= kBoxPatienceFrames) {
        player.Press("Close", box);
    }
    return true;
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
