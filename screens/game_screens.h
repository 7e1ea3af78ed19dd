#pragma once
// The game scene's screens put together: their components for the scene files, and the one
// place where the layers are connected (WireScreens: read it as the map of who tells whom).
#include <memory>
#include <string_view>
#include <vector>

#include "engine/scene.h"
#include "engine/signal.h"
#include "platform/platform_host.h"
#include "screens/modal_presenter.h"

// Registers the screen components and the game clock with the scene files.
void RegisterGameScreens();

// Every connection between the game's rules and its screens, by who hears. Dropping it ends
// them all; a test may end one group and hear those notices itself.
struct ScreenWiring {
    // Puts the screens that cover the game up one at a time; the connections below that use it
    // keep it alive.
    std::shared_ptr<ModalPresenter> modals = std::make_shared<ModalPresenter>();
    engine::Connection toasts;  // the game's toasts as pooled reminders on their layer
    std::vector<engine::Connection> topBar;
    std::vector<engine::Connection> topLayer;
    std::vector<engine::Connection> partPanel;
    std::vector<engine::Connection> mechaPanel;
    std::vector<engine::Connection> sideMenu;
    std::vector<engine::Connection> guides;
    std::vector<engine::Connection> tutorial;
    std::vector<engine::Connection> modalScreens;
    engine::Connection statistics;  // the settings dialog's statistics page
    engine::Connection saves;       // the settings dialog's saves page
};

// Connects the screens to what the game's rules tell them.
[[nodiscard]] ScreenWiring WireScreens();

// What the running game answers the platform services: ad notices as toasts under the dialogs'
// own layer (an open dialog stays readable), the player's "no ads" flag and the Mecha on show.
class GamePlatformAnswers : public PlatformGame {
  public:
    void Reminder(std::string_view text) override;
    bool NoAds() const override;
    int CurrentRobot() const override;
};

// Puts a toast shown on a UI layer in the toasts' lane: at its free place now, and moved clear of
// a dialog or a guide that opens over it while it is up (screens/toast_lane.h).
void PutInToastLane(engine::GameObject& toast);

// A pooled toast on UI layer `layer` ("system", "SecondConmend", ...) showing `text`.
void ShowReminder(std::string_view layer, std::string_view text);

// A pooled `prefab` on the top layer at `at` (UI-local: y up from the centre) whose "Text"
// child, if any, shows `text`; returns the object or null when the prefab is missing.
engine::GameObject* ShowPooled(std::string_view prefab, engine::Vec2 at, std::string_view text);
