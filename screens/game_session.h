#pragma once
// One run of the game as a player starts it: the save, the platform, the scenes from the gate
// through the start scene to the game, window focus and the save on quit. The desktop window
// and the headless runner both drive it one frame at a time.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/startup_links.h"
#include "engine/world.h"
#include "screens/game_screens.h"
#include "screens/key_map.h"

class DesktopPlatform;
class ScriptedBridge;
class TopPanel;
class WindowAdHost;

struct GameSessionOptions {
    std::filesystem::path save;  // the SQLite save; empty keeps the save in memory
    // The caller has opened `save` already and installed it as engine::Prefs() (the desktop
    // game opens it before its window, so a save it cannot use is refused first).
    bool save_installed = false;
    bool skip_tutorial = false;  // a fresh save starts with the tutorial done
    bool write_events = true;    // analytics to events.jsonl beside the save
    // Ads, the splash and toasts drawn in the window; otherwise the native side answers by
    // script (headless runs and tests).
    bool window = false;
    // Seeds the game's randomness; empty seeds it from the system clock.
    std::optional<std::uint64_t> seed;
    // What the device does for the game (sharing, links, vibration); null does nothing. Not
    // owned: it outlives the session.
    PlatformDevice* device = nullptr;
};

class GameSession {
  public:
    explicit GameSession(const GameSessionOptions& options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    engine::World& world() { return *world_; }
    // One frame of `dt` real seconds, then the native reports that arrived meanwhile.
    void Frame(double dt);
    // The window gained or lost focus (minimising loses it).
    void Focus(bool focused);
    // The window is closing: the game stores what changed since the last tick. False when that
    // could not be written (logged); the file keeps the last whole save.
    bool Quit();

    // True once the game scene's top bar has been shown, so the crystal can be tapped.
    bool interactive() const;
    // Real seconds from the session's creation to its first interactive frame.
    std::optional<double> secondsToInteractive() const { return to_interactive_; }
    // Taps the crystal as a finger would; false while the game scene is not up yet.
    bool TapCrystal();
    // The game scene's top bar, or null before the game scene is loaded.
    TopPanel* topBar() const;
    // The native side answering the game's ads and tools calls.
    ScriptedBridge& bridge();
    // The desktop keys, turned into taps at the start of each frame.
    const KeyMap& keys() const { return keys_; }

  private:
    // The top bar's object once found (asked for every frame).
    mutable engine::Handle<engine::GameObject> top_;
    // Made before the first scene and ended after the world, as the notices may come until then.
    ScreenWiring wiring_;
    GamePlatformAnswers answers_;
    PlatformStartupHost startup_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<WindowAdHost> ad_host_;
    std::unique_ptr<DesktopPlatform> platform_;
    KeyMap keys_;
    double started_ = 0;
    std::optional<double> to_interactive_;
    bool quit_ = false;
    bool quit_saved_ = true;
};
