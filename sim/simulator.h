#pragma once
// Plays the real game as `gorvath` starts it, headless, from a fresh in-memory save (through
// the tutorial unless a gift stands for it): a manual game clock stepped in long frames, a manual
// wall clock moved with it, an ad side that lets every video play to the end, and a scripted player
// pressing the screens' buttons by object name.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene.h"
#include "engine/wall_clock.h"
#include "sim/away.h"
#include "sim/report.h"

class BatchedStore;
class GameSession;
namespace engine {
class AudioBackend;
class ManualWallClock;
}  // namespace engine

struct SimOptions {
    double seconds = 3600;
    std::string bot = "greedy";
    std::uint64_t seed = 1;
    // Real seconds per frame: the game clock counts at most a third of a second of each.
    double frame_seconds = 1.0 / 3;
    // Energy added when the game first answers taps, in place of the tutorial, which is then
    // skipped (decimal digits). Empty: the player goes through the tutorial first, pressing
    // what it shows, and starts with the energy it gives.
    std::string gift;
    // Daily breaks away from the game: focus lost, the wall clock moved on, focus back.
    std::vector<AwayBreak> away;
    // A new SQLite save the game is played on, which the window game can open afterwards;
    // empty keeps it in memory.
    std::filesystem::path save;
    // The bots use the boosters as a keen player does; false leaves them unused (a welcome-back
    // payment is taken plainly).
    bool boosters = true;
    // Floating rewards the player taps an hour at most, each watching the Energy Box's video
    // (1200 s of production); 0 lets them all fly past. Two an hour is the balance model's player.
    double boxes_per_hour = 2;
    // The local time on the wall clock when the game starts.
    engine::CivilTime start{2026, 1, 5, 9, 0, 0};
    // A fresh save that starts past the tutorial, with nothing given.
    bool skip_tutorial = false;
};

// What a bot may do in the game: tap the crystal and press buttons, as a player's finger does.
class SimPlayer {
  public:
    virtual ~SimPlayer() = default;
    // Simulated seconds since the game started.
    virtual double time() const = 0;
    // Seconds the current frame stands for.
    virtual double frameSeconds() const = 0;
    // Taps the crystal once; false while it cannot be tapped or a panel covers it.
    virtual bool Tap() = 0;
    // The first object of that name under `root` (the whole scene when null), inactive ones
    // too; null when there is none.
    virtual engine::GameObject* Find(std::string_view name,
                                     engine::GameObject* root = nullptr) const = 0;
    // The object at `path` from the scene's root ("Canvas/Mid/OffPanel"), or null.
    virtual engine::GameObject* At(std::string_view path) const = 0;
    // The screen of type T on the object at `path`, or null.
    template <typename T>
    T* ScreenAt(std::string_view path) const {
        engine::GameObject* o = At(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // Clicks the button of the first object named `name` under `root`, as a tap on it would,
    // when it is shown and interactable. A name that is not in the scene at all is written
    // down in the report once.
    virtual bool Press(std::string_view name, engine::GameObject* root = nullptr) = 0;
    // Clicks the button of `object` when it is shown and interactable.
    virtual bool Click(engine::GameObject& object) = 0;
    // Writes down, once, a screen the bot wanted and the scene lacks.
    virtual void NoteMissing(std::string_view what) = 0;
    // Counts one use of something beside purchases for the report ("free shop gems").
    virtual void Count(std::string_view what) { (void)what; }
    // Taps the middle of `object` through the input path, as a finger does; false when it is
    // not shown or something other than a floating reward lies over it. At most one tap (this
    // or Tap) a frame.
    virtual bool TapOn(engine::GameObject& object) = 0;
    // Frames of `seconds` from now on, for play that needs quick fingers; 0 goes back to the
    // run's own frame length.
    virtual void SetFrameSeconds(double seconds) = 0;
    // Counts one use of a booster ("fever", "offline") and the energy it paid.
    virtual void NoteBooster(std::string_view booster, std::int64_t paid) = 0;
    // Writes down how a booster panel has been used so far, in place of the report's entry of
    // that name (a new name goes last).
    virtual void NoteBoosterUse(const SimBoosterUse& use) = 0;
    // Whether the run plays the boosters.
    virtual bool boostersOn() const = 0;
    // Floating rewards to tap an hour at most.
    virtual double boxesPerHour() const = 0;
};

class SimBot {
  public:
    virtual ~SimBot() = default;
    // Called every frame once the game answers taps.
    virtual void Play(SimPlayer& player) = 0;
};

// The bots by name: "greedy", "tapper", "idle"; null for any other name.
std::unique_ptr<SimBot> MakeBot(std::string_view name);
std::vector<std::string> BotNames();

class Simulator : private SimPlayer {
  public:
    // Starts the game session; throws std::invalid_argument for an unknown bot.
    explicit Simulator(SimOptions options);
    ~Simulator() override;
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Plays `options.seconds` of simulated time and returns what happened. The session stays
    // up until the simulator goes, so its save can be read afterwards.
    SimReport Run();
    GameSession& session() { return *session_; }

  private:
    double time() const override { return time_; }
    double frameSeconds() const override { return frame_seconds_; }
    bool Tap() override;
    engine::GameObject* Find(std::string_view name, engine::GameObject* root) const override;
    engine::GameObject* At(std::string_view path) const override;
    bool Press(std::string_view name, engine::GameObject* root) override;
    bool Click(engine::GameObject& object) override;
    void NoteMissing(std::string_view what) override;
    void Count(std::string_view what) override { ++report_.used[std::string(what)]; }
    bool TapOn(engine::GameObject& object) override;
    // Whether a tap on the middle of `object` reaches it (or a floating reward flying over it).
    bool Uncovered(const engine::GameObject& object) const;
    void SetFrameSeconds(double seconds) override;
    void NoteBooster(std::string_view booster, std::int64_t paid) override;
    void NoteBoosterUse(const SimBoosterUse& use) override;
    bool boostersOn() const override { return options_.boosters; }
    double boxesPerHour() const override { return options_.boxes_per_hour; }
    // Takes the break due in the frame that just moved the wall clock from `before` on.
    void TakeBreak(std::int64_t before);

    void Frame();
    void Observe();
    void Sample();
    void Milestone(SimMilestone::Kind kind, int id, int value);
    void CountNativeCalls();
    void ObserveDaily();

    SimOptions options_;
    std::unique_ptr<SimBot> bot_;
    std::shared_ptr<engine::ManualWallClock> wall_;
    std::unique_ptr<engine::AudioBackend> audio_;
    std::unique_ptr<GameSession> session_;
    // The save's store while the session holds it; null for a save in memory.
    BatchedStore* batched_ = nullptr;
    SimReport report_;
    double time_ = 0;
    double frame_seconds_ = 0;
    size_t calls_seen_ = 0;
    std::optional<double> playing_from_;  // when the bot starts, once the game is up
    bool tutorial_played_ = false;
    struct Seen;
    std::unique_ptr<Seen> seen_;
    // Find's answers by name and root for the scene's tree as it was at found_at_; `unique`
    // when no other object of the name was there, else good while the order stays `order`,
    // and then chosen again among `all`, every object of the name.
    struct Found {
        engine::ObjectId root;  // none for the whole scene
        engine::Handle<engine::GameObject> object;
        bool unique = true;
        std::uint64_t order = 0;
        std::vector<engine::Handle<engine::GameObject>> all;
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    mutable std::unordered_map<std::string, std::vector<Found>, NameHash, std::equal_to<>> found_;
    mutable const engine::Scene* found_in_ = nullptr;
    mutable std::uint64_t found_at_ = 0;
};
