#pragma once
// Reading packaged assets by game path, at once or on a worker thread. A background load's
// callback always runs on the main thread during a later frame, never inside the call.
#include <functional>
#include <future>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/asset_paths.h"

namespace engine {

// The bytes of the first existing file of `game_path` + one of `exts`; nullopt if none.
std::optional<std::string> LoadTextAsset(std::string_view game_path,
                                         std::initializer_list<std::string_view> exts = {
                                             ".json", ".txt", ".xml"});

// Reads happen on worker threads; Deliver, called once per frame by the frame loop, hands
// finished reads to their callbacks on the calling (main) thread.
class BackgroundLoads {
  public:
    using Done = std::function<void(std::optional<std::string> text)>;

    BackgroundLoads() = default;
    // Waits for reads still running; their callbacks are dropped.
    ~BackgroundLoads();
    BackgroundLoads(const BackgroundLoads&) = delete;
    BackgroundLoads& operator=(const BackgroundLoads&) = delete;

    // `frame` is the current frame number; delivery starts with the next one.
    void LoadText(std::string game_path, std::vector<std::string> exts, uint64_t frame, Done done);
    // Runs the callbacks of finished reads asked for before `frame`, in the order asked.
    void Deliver(uint64_t frame);
    // Blocks until every read has finished (not delivered): for tests and headless runs.
    void WaitIdle();
    size_t pending() const { return jobs_.size(); }

  private:
    struct Job {
        uint64_t frame;
        std::future<std::optional<std::string>> result;
        Done done;
    };
    std::vector<Job> jobs_;
};

}  // namespace engine
