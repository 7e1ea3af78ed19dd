#pragma once
// One screen covering the game at a time: the welcome back, the login reward, the reward, confirm
// and Energy Box dialogs, the feature guides and the interstitials. A screen asked for while
// another is up waits, in the order of ModalKind, and comes up once the one above has closed; an
// interstitial never breaks in on a dialog and a guide never opens over one.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/dialogs.h"
#include "engine/scene.h"
#include "engine/tasks.h"

class ModalPresenter {
  public:
    // The scene's dialogs, which count as up while shown, whoever showed them.
    static constexpr const char* kDialogs[] = {
        "Canvas/Mid/OffPanel",
        "Canvas/Mid/DailyPrice",
        "Canvas/Top/AwardPanel",
        "Canvas/Top/ComformPanel",
        "Canvas/Top/EnergyBox/PriceWindow",
        "Canvas/Top/EnergyBox/PriceConfirm",
    };

    ModalPresenter();

    // Shows `show` now when nothing covers the game and nothing waits before it; otherwise it
    // waits its turn. Interstitials always wait for the next turn (this or the next frame's
    // tasks), so a dialog asked for in the same frame comes first. A second request
    // with the same non-empty `key` while one waits is dropped.
    void Ask(ModalKind kind, std::function<void()> show, std::string key = {});
    // Forgets the waiting screen asked for with `key`: it is no longer wanted.
    void Drop(std::string_view key);
    // Keeps `shown` (a guide, or a dialog) counted as up while it is active.
    void Track(engine::GameObject* shown, bool guide = true);

    // Whether a dialog, a guide or an interstitial is on screen.
    bool ModalUp() const;
    // The same, or a panel of the middle layer (Fever time, the daily tasks, the shop, the
    // tutorial, ...) open.
    bool PanelOrModalUp() const;
    // Screens waiting their turn.
    size_t waiting() const { return waiting_.size(); }

    // Brings up the first waiting screen when nothing covers the game (once a frame).
    void Pump();

  private:
    struct Waiting {
        ModalKind kind;
        std::string key;
        std::function<void()> show;
    };

    static constexpr size_t kAwardDialog = 2;

    // Whether a screen of `kind` must wait for what is up now.
    bool Covered(ModalKind kind) const;
    void KeepPumping();
    void ShowNow(const std::function<void()>& show);
    engine::GameObject* Dialog(size_t i) const;

    std::vector<Waiting> waiting_;
    std::vector<engine::Handle<engine::GameObject>> tracked_;
    std::vector<engine::Handle<engine::GameObject>> guides_;
    mutable std::vector<engine::Handle<engine::GameObject>> dialogs_;
    // The scene's middle layer, where the panels open.
    mutable engine::Handle<engine::GameObject> mid_;
    // The game scene's canvas the turns run on; a new scene starts them again.
    engine::Handle<engine::GameObject> canvas_;
    // Seen by the turns' task, which may outlive the presenter.
    std::shared_ptr<ModalPresenter*> self_;
};
