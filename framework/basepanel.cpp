#include "framework/basepanel.h"

#include <utility>

#include "engine/ui.h"
#include "engine/world.h"
#include "framework/audio_manager.h"

bool Basepanel::ShownWithPanel(const engine::GameObject& o) const {
    for (const engine::GameObject* at = &o; at && at != &gameObject(); at = at->parent()) {
        if (!at->activeSelf()) return false;
    }
    return true;
}

void Basepanel::on_awake() {
    FindChildrensComponents<engine::Button>();
    FindChildrensComponents<engine::Text>();
    FindChildrensComponents<engine::Image>();
    FindChildrensComponents<engine::Toggle>();
    FindChildrensComponents<engine::Scrollbar>();
    on_panel_awake();
}

bool Basepanel::HasBackdrop() const {
    const auto* back = gameObject().GetComponent<engine::Image>();
    return back && back->sprite.empty();
}

void Basepanel::TweenScale(float from, float to, float seconds) {
    // A close still shrinking must not fight the next open (or the other way round).
    scale_tween_.Kill();
    // A panel with a backdrop keeps it whole and still, so it covers the screen and takes the
    // taps from the first frame; only what lies on it (the frame) pops in and out.
    std::vector<engine::Handle<engine::GameObject>> grown;
    if (HasBackdrop()) {
        for (size_t i = 0; i < gameObject().childCount(); ++i)
            grown.emplace_back(gameObject().GetChild(i));
    } else {
        grown.emplace_back(&gameObject());
    }
    auto apply = [grown](float s) {
        for (const auto& h : grown)
            if (h) h->rectTransform.localScale = {s, s};
    };
    apply(from);
    scale_tween_ = engine::World::Current().tweens().To(
        owner(),
        [grown, from] {
            for (const auto& h : grown)
                if (h) return h->rectTransform.localScale.x;
            return from;
        },
        apply, to, seconds);
}

void Basepanel::OpenAnimation(std::function<void()> callback) {
    TweenScale(0, 1, kOpenSeconds);
    if (callback) callback();
}

void Basepanel::CloseAnimation(std::function<void()> callback) {
    TweenScale(1, 0, kCloseSeconds);
    AudioManager::GetInstance().PlaySound("button_ui");
    gameObject().SetActive(false);
    if (callback) callback();
}
