#pragma once
// What the platform services need from the running game and its device. The game session
// installs both for one run (tests install their own); with none installed a toast is only
// logged, ads are allowed, the shop reports Mecha 1 and the device does nothing.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/native_bridge.h"

namespace engine {
class Clock;
class TaskScheduler;
class World;
}  // namespace engine

// What the platform services ask of the running game.
class PlatformGame {
  public:
    virtual ~PlatformGame() = default;
    // Shows the pooled reminder toast with `text` over the game.
    virtual void Reminder(std::string_view text) = 0;
    // The saved "no ads" flag of the player (interstitials are skipped while it is true).
    virtual bool NoAds() const = 0;
    // The Mecha on show (Player.robottype), for the shop reports.
    virtual int CurrentRobot() const = 0;
};

// What the device does for the game beside the native bridge: the desktop's stand-ins for the
// Android share sheet and link handler, the phone's vibration and store page, the clipboard and
// the folder exported saves are written to.
class PlatformDevice {
  public:
    virtual ~PlatformDevice() = default;
    virtual void CopyToClipboard(std::string_view text) { (void)text; }
    // Starts reading the clipboard. A browser reads it in the background (and may ask the
    // player first), so the text comes later through TakeClipboard.
    virtual void RequestClipboard() {}
    // The text of the last request once it has come, given once; nullopt while it is still
    // being read. Empty when the clipboard held no text or could not be read.
    virtual std::optional<std::string> TakeClipboard() { return std::string(); }
    // Where an exported save is also written as a file the player can find (beside the save);
    // empty where there is no such place (the browser).
    virtual std::filesystem::path ExportFolder() const { return {}; }
    virtual void OpenUrl(std::string_view url) { (void)url; }
    // The platform's default vibration.
    virtual void Vibrate() {}
};

struct PlatformHost {
    NativeBridge* bridge = nullptr;
    // The game-time task runner and clock of the frame loop (interstitial delay, ad time-out).
    engine::TaskScheduler* tasks = nullptr;
    engine::Clock* clock = nullptr;
    // Not owned; each stays up while installed.
    PlatformGame* game = nullptr;
    PlatformDevice* device = nullptr;
    // True on a phone: sharing goes through the native side instead of the clipboard.
    bool onDevice = false;

    static PlatformHost& Get();
    // Takes the world's clock and task runner. The frame loop still calls
    // bridge->DeliverPending() after each frame.
    void AttachWorld(engine::World& world);
    // Back to an empty host (tests).
    static void Reset();
};
