#include "screens/modal_presenter.h"

#include <algorithm>

#include "engine/world.h"
#include "framework/basepanel.h"
#include "platform/adds.h"

namespace {

bool Shown(const engine::GameObject* o) {
    return o && o->activeInHierarchy();
}

// A dialog the scene shows at load only so that it can hide itself is not up yet.
bool Up(const engine::GameObject* o) {
    if (!Shown(o)) return false;
    const auto* panel = o->GetComponent<Basepanel>();
    return !panel || panel->started();
}

// Interstitials come up on a turn of their own (this or the next frame's tasks), after the
// dialogs asked for in the same frame.
bool WaitsForTurn(ModalKind kind) {
    return kind == ModalKind::Interstitial;
}

}  // namespace

ModalPresenter::ModalPresenter()
    : dialogs_(std::size(kDialogs)), self_(std::make_shared<ModalPresenter*>(this)) {}

engine::GameObject* ModalPresenter::Dialog(size_t i) const {
    if (!dialogs_[i]) {
        engine::World* world = engine::World::CurrentOrNull();
        dialogs_[i] = world ? world->Find(kDialogs[i]) : nullptr;
    }
    return dialogs_[i].get();
}

bool ModalPresenter::ModalUp() const {
    // An interstitial covers the game from its request until it is reported closed.
    if (ADDS::GetInstance().InterstitialUp()) return true;
    for (size_t i = 0; i < std::size(kDialogs); ++i)
        if (Up(Dialog(i))) return true;
    auto shown = [](const auto& o) { return Shown(o.get()); };
    return std::any_of(tracked_.begin(), tracked_.end(), shown) ||
           std::any_of(guides_.begin(), guides_.end(), shown);
}

bool ModalPresenter::Covered(ModalKind kind) const {
    if (kind != ModalKind::Reward) return ModalUp();
    // The dialog that pays a reward closes as it shows it: the reward takes its place at once.
    // It waits for another reward and for a guide.
    if (Up(Dialog(kAwardDialog))) return true;
    return std::any_of(guides_.begin(), guides_.end(),
                       [](const auto& o) { return Shown(o.get()); });
}

bool ModalPresenter::PanelOrModalUp() const {
    if (ModalUp()) return true;
    if (!mid_) {
        engine::World* world = engine::World::CurrentOrNull();
        mid_ = world ? world->Find("Canvas/Mid") : nullptr;
    }
    engine::GameObject* mid = mid_.get();
    if (!mid) return false;
    for (size_t i = 0; i < mid->childCount(); ++i) {
        const engine::GameObject* child = mid->GetChild(i);
        // The tutorial's overlay counts as a panel.
        if (child->activeSelf() &&
            (child->GetComponent<Basepanel>() || child->name() == "GuideManager"))
            return true;
    }
    return false;
}

void ModalPresenter::Track(engine::GameObject* shown, bool guide) {
    if (!shown) return;
    auto& list = guide ? guides_ : tracked_;
    std::erase_if(list, [shown](const auto& o) { return !o || o.get() == shown; });
    list.emplace_back(shown);
}

void ModalPresenter::ShowNow(const std::function<void()>& show) {
    // What is up after it counts as up, started or not (the login reward is shown while the
    // scene starts).
    show();
    for (size_t i = 0; i < std::size(kDialogs); ++i)
        if (Shown(Dialog(i))) Track(Dialog(i), false);
}

void ModalPresenter::Ask(ModalKind kind, std::function<void()> show, std::string key) {
    KeepPumping();
    // One interstitial waits at most, however long the player leaves a dialog up.
    if (kind == ModalKind::Interstitial && key.empty()) key = "interstitial";
    if (!key.empty() && std::any_of(waiting_.begin(), waiting_.end(),
                                    [&](const Waiting& w) { return w.key == key; }))
        return;
    const bool first = std::none_of(waiting_.begin(), waiting_.end(),
                                    [kind](const Waiting& w) { return w.kind <= kind; });
    if (first && !WaitsForTurn(kind) && !Covered(kind)) {
        ShowNow(show);
        return;
    }
    // After those of its own kind and before the later kinds.
    auto at = std::find_if(waiting_.begin(), waiting_.end(),
                           [kind](const Waiting& w) { return w.kind > kind; });
    waiting_.insert(at, Waiting{kind, std::move(key), std::move(show)});
    // Without a game scene to take turns on, nothing would ever come up: show it now.
    if (!canvas_) Pump();
}

void ModalPresenter::Drop(std::string_view key) {
    std::erase_if(waiting_, [key](const Waiting& w) { return w.key == key; });
}

void ModalPresenter::KeepPumping() {
    engine::World* world = engine::World::CurrentOrNull();
    if (!world || canvas_) return;
    canvas_ = world->Find("Canvas");
    engine::GameObject* canvas = canvas_.get();
    if (!canvas) return;
    std::weak_ptr<ModalPresenter*> self = self_;
    world->tasks().InvokeRepeating(canvas->owner(), 0, 0, [self] {
        if (auto p = self.lock()) (*p)->Pump();
    });
}

void ModalPresenter::Pump() {
    while (!waiting_.empty() && (!canvas_ || !Covered(waiting_.front().kind))) {
        Waiting next = std::move(waiting_.front());
        waiting_.erase(waiting_.begin());
        ShowNow(next.show);
        // An interstitial covers the game only once asked of the native side (not for a player
        // without ads): the next may follow on, and waits while it is up.
        if (next.kind != ModalKind::Interstitial && canvas_) break;
    }
}
