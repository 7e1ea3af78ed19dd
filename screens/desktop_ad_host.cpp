#include "screens/desktop_ad_host.h"

#include <cmath>
#include <string>

#include "engine/ui.h"
#include "engine/world.h"
#include "screens/game_screens.h"

namespace {

double Now() {
    auto* world = engine::World::CurrentOrNull();
    return world ? world->clock().realtimeSinceStartup() : 0;
}

engine::GameObject* FullWindow(engine::World& world, std::string name,
                               engine::GameObject* parent = nullptr) {
    engine::GameObject* o = world.CreateObject(std::move(name), parent);
    o->rectTransform.anchorMin = {0, 0};
    o->rectTransform.anchorMax = {1, 1};
    o->rectTransform.sizeDelta = {0, 0};
    return o;
}

engine::Text* Label(engine::World& world, engine::GameObject* parent, std::string name,
                    engine::Vec2 at, engine::Vec2 size, int font_size, std::string text) {
    engine::GameObject* o = world.CreateObject(std::move(name), parent);
    o->rectTransform.anchoredPosition = at;
    o->rectTransform.sizeDelta = size;
    auto* t = o->AddComponent<engine::Text>();
    t->text = std::move(text);
    t->fontSize = font_size;
    t->alignment = engine::TextAlign::MiddleCenter;
    t->raycastTarget = false;
    return t;
}

}  // namespace

AdOverlay* AdOverlay::Show(Kind kind, const std::string& placement,
                           std::function<void(bool watched)> finished) {
    auto* world = engine::World::CurrentOrNull();
    if (!world) {
        if (finished) finished(false);
        return nullptr;
    }
    engine::GameObject* root = FullWindow(*world, "AdOverlay");
    auto* backdrop = root->AddComponent<engine::Image>();
    backdrop->color = {0.02f, 0.03f, 0.08f, 0.92f};  // blocks taps on the game below
    const bool video = kind == Kind::RewardVideo;
    Label(*world, root, "Title", {0, 260}, {1000, 90}, 56,
          video ? "Rewarded video" : "Advertisement");
    Label(*world, root, "Placement", {0, 170}, {1000, 60}, 40,
          placement.empty() ? std::string("(no placement)") : placement);
    engine::Text* countdown = Label(*world, root, "Countdown", {0, 0}, {1000, 120}, 72, "");

    engine::GameObject* close = world->CreateObject("Close", root);
    close->rectTransform.anchorMin = close->rectTransform.anchorMax = {1, 1};
    close->rectTransform.pivot = {1, 1};
    close->rectTransform.anchoredPosition = {-40, -60};
    close->rectTransform.sizeDelta = {220, 100};
    auto* close_bg = close->AddComponent<engine::Image>();
    close_bg->sprite = "Sprites/UI/button_wide";
    auto* button = close->AddComponent<engine::Button>();
    Label(*world, close, "Text", {0, 0}, {220, 100}, 40, "Close");

    auto* overlay = root->AddComponent<AdOverlay>();
    overlay->kind_ = kind;
    overlay->finished_ = std::move(finished);
    overlay->started_ = Now();
    overlay->countdown_ = countdown;
    overlay->close_ = button;
    // The overlay owns the button, so the handler never outlives it.
    button->onClick.AddListener([overlay] { overlay->Close(); });
    overlay->Refresh();
    return overlay;
}

double AdOverlay::secondsLeft() const {
    const double length = kind_ == Kind::RewardVideo ? kVideoSeconds : kInterstitialCloseAfter;
    const double left = length - (Now() - started_);
    return left > 0 ? left : 0;
}

bool AdOverlay::closable() const {
    return kind_ == Kind::RewardVideo || secondsLeft() <= 0;
}

void AdOverlay::Close() {
    if (done_ || !closable()) return;
    Finish(kind_ == Kind::RewardVideo && secondsLeft() <= 0);
}

void AdOverlay::Refresh() {
    const int left = static_cast<int>(std::ceil(secondsLeft()));
    if (auto* t = countdown_.get()) {
        if (kind_ == Kind::RewardVideo) {
            t->text = "Reward in " + std::to_string(left) + " s";
        } else {
            t->text = left > 0 ? "Close in " + std::to_string(left) + " s" : "";
        }
    }
    if (auto* b = close_.get()) b->interactable = closable();
}

void AdOverlay::on_update() {
    if (done_) return;
    if (kind_ == Kind::RewardVideo && secondsLeft() <= 0) {
        Finish(true);
        return;
    }
    Refresh();
}

void AdOverlay::Finish(bool watched) {
    if (done_) return;
    done_ = true;
    if (auto cb = std::move(finished_)) cb(watched);
    if (auto* world = engine::World::CurrentOrNull()) world->Destroy(&gameObject());
}

void AdOverlay::on_destroy() {
    // Taken away with its scene before the end: the video was not watched.
    if (!done_ && finished_) {
        done_ = true;
        auto cb = std::move(finished_);
        cb(false);
    }
}

void WindowAdHost::PlayRewardVideo(const std::string& placement,
                                   std::function<void(bool watched)> finished) {
    AdOverlay::Show(AdOverlay::Kind::RewardVideo, placement, std::move(finished));
}

void WindowAdHost::ShowInterstitial(const std::string& placement) {
    AdOverlay::Show(AdOverlay::Kind::Interstitial, placement);
}

void WindowAdHost::ShowSplash(const std::string& picture) {
    auto* world = engine::World::CurrentOrNull();
    if (!world || splash_) return;
    // The native side names a picture of its own; the window shows the game's backdrop and icon.
    (void)picture;
    engine::GameObject* o = FullWindow(*world, "Splash");
    o->AddComponent<engine::Image>()->sprite = "Sprites/UI/background";
    engine::GameObject* icon = world->CreateObject("Icon", o);
    icon->rectTransform.sizeDelta = {420, 420};
    icon->AddComponent<engine::Image>()->sprite = "Sprites/UI/app_icon";
    // Kept over the scene change until the start scene hides it.
    world->DontDestroyOnLoad(o);
    splash_ = o;
}

void WindowAdHost::HideSplash() {
    auto* world = engine::World::CurrentOrNull();
    if (auto* o = splash_.get(); o && world) world->Destroy(o);
    splash_ = {};
}

void WindowAdHost::ShowToast(const std::string& message) {
    ShowReminder("top", message);
}
