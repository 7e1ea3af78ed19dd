#pragma once
// The platform services of the desktop and headless builds in one piece: settings, the
// scripted native side, analytics to events.jsonl beside the save, the world's clock and tasks.
#include <filesystem>
#include <memory>

#include "platform/analytics_sink.h"
#include "platform/scripted_bridge.h"

namespace engine {
class World;
}

class DesktopPlatform {
  public:
    // Reads the settings file when there is one, installs the bridge and, with
    // `write_events`, the events.jsonl sink beside `save_path`; registers the components.
    DesktopPlatform(engine::World& world, const std::filesystem::path& save_path,
                    bool write_events);
    // Takes everything back out of the platform host and analytics.
    ~DesktopPlatform();
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    ScriptedBridge& bridge() { return *bridge_; }
    // Hands the native reports of the frame to their receivers; call after each frame.
    void AfterFrame() { bridge_->DeliverPending(); }

  private:
    std::unique_ptr<ScriptedBridge> bridge_;
    std::shared_ptr<AnalyticsSink> sink_;
};
