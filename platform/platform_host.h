#pragma once
// What the platform services need from the running game and its front end. The app fills it
// once at start (desktop or headless); tests fill it per case. Empty hooks do nothing.
#include <functional>
#include <string>
#include <string_view>

#include "platform/native_bridge.h"

namespace engine {
class Clock;
class TaskScheduler;
class World;
}  // namespace engine

struct PlatformHost {
    NativeBridge* bridge = nullptr;
    // The game-time task runner and clock of the frame loop (interstitial delay, ad time-out).
    engine::TaskScheduler* tasks = nullptr;
    engine::Clock* clock = nullptr;

    // Shows the pooled reminder toast with `text` on the top UI layer.
    std::function<void(std::string_view text)> reminder;
    // The saved "no ads" flag of the player (interstitials are skipped while it is true).
    std::function<bool()> noAds;
    // Desktop stand-ins for the Android share sheet and link handler.
    std::function<void(std::string_view text)> copyToClipboard;
    std::function<void(std::string_view url)> openUrl;
    // The platform's default vibration.
    std::function<void()> vibrate;
    // The Mecha on show (Player.robottype), for the shop reports.
    std::function<int()> currentRobot;
    // True on a phone: sharing goes through the native side instead of the clipboard.
    bool onDevice = false;

    static PlatformHost& Get();
    // Takes the world's clock and task runner. The frame loop still calls
    // bridge->DeliverPending() after each frame.
    void AttachWorld(engine::World& world);
    // Back to an empty host (tests).
    static void Reset();
};
