#pragma once
// Where analytics reports go: the services' SDKs on a device, a JSON-lines file on the desktop,
// memory in tests. Reports are fire-and-forget; a sink never throws.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class WallClock;
}

// Attribute values are strings; a value the game has none for (no placement) is nullopt.
using AttributeMap = std::map<std::string, std::optional<std::string>>;

struct AnalyticsEvent {
    std::string service;  // "umeng"
    std::string id;
    std::optional<std::string> label;
    std::optional<AttributeMap> attributes;

    bool operator==(const AnalyticsEvent&) const = default;
};

// A service being started with its settings ("appkey", "channel", "devkey", ...).
struct AnalyticsStart {
    std::string service;
    std::map<std::string, std::string> settings;
};

class AnalyticsSink {
  public:
    virtual ~AnalyticsSink() = default;
    virtual void Start(const AnalyticsStart& start) = 0;
    virtual void Send(const AnalyticsEvent& event) = 0;
};

// Keeps everything; tests read it back.
class MemoryAnalyticsSink : public AnalyticsSink {
  public:
    void Start(const AnalyticsStart& start) override { starts.push_back(start); }
    void Send(const AnalyticsEvent& event) override { events.push_back(event); }
    std::vector<std::string> Ids() const;

    std::vector<AnalyticsStart> starts;
    std::vector<AnalyticsEvent> events;
};

// Appends one JSON object per line: {"time", "service", "id", "label" or "attributes"}, and
// {"time", "service", "start": {...}} when a service starts. The time is UTC, ISO 8601.
class JsonLinesSink : public AnalyticsSink {
  public:
    // `clock` is not owned; nullptr reads the game's wall clock at each report.
    explicit JsonLinesSink(std::filesystem::path path, const engine::WallClock* clock = nullptr);
    // A file that reaches this size becomes "<path>.1" (replacing the older one) and a new one
    // starts, so a long-played game keeps at most two files' worth of reports.
    static constexpr size_t kMaxBytes = 1 << 20;
    // "events.jsonl" in the folder of the save file.
    static std::filesystem::path BesideSave(const std::filesystem::path& save_path);

    void Start(const AnalyticsStart& start) override;
    void Send(const AnalyticsEvent& event) override;

    const std::filesystem::path& path() const { return path_; }

  private:
    void Append(const std::string& line);

    std::filesystem::path path_;
    int64_t NowTicks() const;

    const engine::WallClock* clock_;
    bool warned_ = false;
};

// The sink reports go to; reports are dropped until one is installed.
class Analytics {
  public:
    static void SetSink(std::shared_ptr<AnalyticsSink> sink);
    static AnalyticsSink* Sink();
    static void Start(const AnalyticsStart& start);
    static void Send(const AnalyticsEvent& event);
};
