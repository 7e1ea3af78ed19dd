#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "sim/daily_play.h"
#include "sim/greedy_bot.h"
#include "sim/simulator.h"

namespace {

// Three taps a second, as the balance model's active player.
class TapperBot : public SimBot {
  public:
    void Play(SimPlayer& player) override {
        if (daily_.Play(player, false)) return;
        owed_ += kTapsPerSecond * player.frameSeconds();
        // One tap a frame: a finger cannot press twice in one frame.
        if (owed_ >= 1 && player.Tap()) owed_ -= 1;
        owed_ = std::min(owed_, 1.0);
    }

  private:
    static constexpr double kTapsPerSecond = 3;
    double owed_ = 0;
    DailyPlay daily_;
};

class IdleBot : public SimBot {
  public:
    void Play(SimPlayer&) override {}
};

}  // namespace

std::unique_ptr<SimBot> MakeBot(std::string_view name) {
    if (name == "tapper") return std::make_unique<TapperBot>();
    if (name == "idle") return std::make_unique<IdleBot>();
    if (name == "greedy") return MakeGreedyBot();
    return nullptr;
}

std::vector<std::string> BotNames() {
    return {"greedy", "tapper", "idle"};
}
