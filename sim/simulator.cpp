#include "sim/simulator.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "core/game_data_manager.h"
#include "core/game_manager.h"
#include "core/long_long.h"
#include "core/records.h"
#include "engine/audio.h"
#include "engine/canvas.h"
#include "engine/kv_store.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/wall_clock.h"
#include "engine/world.h"
#include "framework/audio_manager.h"
#include "platform/scripted_bridge.h"
#include "screens/game_session.h"
#include "screens/top_panel.h"
#include "sim/batched_store.h"
#include "sim/tutorial_play.h"

namespace {

// A game whose clock stands still for ten minutes of frames is stuck (a paused dialog
// the bot does not answer): the run would never end.
constexpr double kLongestStandstill = 600;

// The game saves at every tick, a second of its time; the file gets a commit a minute.
constexpr int kSavesPerCommit = 60;

// The pooled floating reward's name.
constexpr std::string_view kFloatingReward = "Prefabs/Price";

// Level marks reported for every part: the first level, the hundredth, then each new tier.
constexpr std::array<int, 8> kLevelMarks = {1, 100, 1000, 2000, 3000, 4000, 5000, 6000};

// Rows of the energy curve: every minute of the first ten, at 15, 30 and 45 minutes, then
// every hour.
double NextSampleAfter(double t) {
    if (t < 600) return (std::floor(t / 60) + 1) * 60;
    if (t < 2700) return (std::floor(t / 900) + 1) * 900;
    return (std::floor(t / 3600) + 1) * 3600;
}

// Every object of a name below a root, in tree order.
struct Named {
    std::string_view name;
    std::vector<engine::GameObject*> found;

    void Walk(engine::GameObject& root) {
        for (size_t i = 0; i < root.childCount(); ++i) {
            engine::GameObject* c = root.GetChild(i);
            if (c->name() == name) found.push_back(c);
            Walk(*c);
        }
    }
};

// Sibling places from the scene's root down to `o`: tree order is their dictionary order.
std::vector<size_t> TreePlace(const engine::GameObject& o) {
    std::vector<size_t> place;
    for (const engine::GameObject* p = &o; p; p = p->parent())
        place.push_back(p->GetSiblingIndex());
    std::reverse(place.begin(), place.end());
    return place;
}

GameDataManager& Data() {
    return GameDataManager::GetInstance();
}

std::string ProduceNow() {
    return GameManager::intance && !GameManager::intance->Produce().empty()
               ? GameManager::intance->Produce()
               : "0";
}

}  // namespace

// The records as the last frame left them, to see what changed.
struct Simulator::Seen {
    LevelList levels;
    std::array<int, 3> skills{};
    std::array<bool, kRoboSlots> offered{};
    std::array<bool, kRoboSlots> bought{};
    bool revolution_offered = false;
    int revolutions = 0;
    int day = -1;
    int log_days = 1;
    std::array<bool, kDailyTaskCount> tasks{};
};

Simulator::Simulator(SimOptions options)
    : options_(std::move(options)), bot_(MakeBot(options_.bot)), seen_(std::make_unique<Seen>()) {
    if (!bot_) throw std::invalid_argument("no bot named \"" + options_.bot + "\"");
    if (!(options_.frame_seconds > 0)) throw std::invalid_argument("frames must last a while");
    if (!options_.gift.empty() && !IsEnergyText(options_.gift))
        throw std::invalid_argument("a gift is a whole amount of energy, not " + options_.gift);
    // The simulated game starts fresh: an existing save is somebody's game.
    if (!options_.save.empty() && std::filesystem::exists(options_.save))
        throw std::invalid_argument(options_.save.string() +
                                    " exists; the simulator writes a new save");
    frame_seconds_ = options_.frame_seconds;
    wall_ = std::make_shared<engine::ManualWallClock>(options_.start);
    engine::SetWall(wall_);
    audio_ = std::make_unique<engine::SilentAudioBackend>();
    SetAudioBackend(audio_.get());
    GameSessionOptions game;
    // A gift stands for the tutorial's energy; without one the player goes through it.
    game.skip_tutorial = !options_.gift.empty() || options_.skip_tutorial;
    game.write_events = false;
    game.seed = options_.seed;
    game.save = options_.save;
    if (!options_.save.empty()) {
        auto store =
            std::make_unique<BatchedStore>(engine::OpenSqliteStore(options_.save), kSavesPerCommit);
        batched_ = store.get();
        engine::SetPrefs(std::move(store));
        game.save_installed = true;
    }
    session_ = std::make_unique<GameSession>(game);
    session_->bridge().SetVideoAnswer(VideoAnswer::Succeed);
    report_.bot = options_.bot;
    report_.seed = options_.seed;
    report_.seconds = options_.seconds;
    report_.gift = options_.gift;
    report_.frame_seconds = options_.frame_seconds;
}

Simulator::~Simulator() {
    session_.reset();
    SetAudioBackend(nullptr);
    engine::SetWall(nullptr);
}

SimReport Simulator::Run() {
    using namespace std::chrono;
    const auto started = steady_clock::now();
    *seen_ = Seen{};
    seen_->offered = Data()._playerdata.RoboUnlock;
    seen_->log_days = Data()._playerdata.LogDays;
    seen_->bought = Data()._playerdata.RoboBuy;
    Sample();
    double next_sample = NextSampleAfter(time_);
    // Real seconds of frames in which the game's clock has not moved.
    double still = 0;
    while (time_ < options_.seconds) {
        const double before = time_;
        Frame();
        still = time_ > before ? 0 : still + frame_seconds_;
        if (still >= kLongestStandstill) {
            report_.stalled_at = time_;
            break;
        }
        if (time_ >= next_sample) {
            Sample();
            next_sample = NextSampleAfter(time_);
        }
    }
    session_->Quit();
    if (batched_) {
        try {
            batched_->Commit();
        } catch (const engine::StoreError& e) {
            engine::Debug::LogError(std::string("the run's last saves were not written: ") +
                                    e.what());
        }
    }
    if (report_.rows.back().time < time_) Sample();
    report_.real_seconds = duration<double>(steady_clock::now() - started).count();
    return report_;
}

void Simulator::Frame() {
    if (session_->interactive() && !playing_from_ && PlayTutorialTap(session_->world())) {
        ++report_.taps;
        tutorial_played_ = true;
    } else if (session_->interactive() && !playing_from_) {
        if (tutorial_played_) report_.tutorial_end = time_;
        if (!options_.gift.empty()) {
            std::string& energy = Data()._playerdata.energy;
            energy = LongLong::Plus(energy, options_.gift);
        }
        // The game's next tick sees the gift (and offers what it is worth) before the player
        // spends it, as after the tutorial.
        playing_from_ = time_ + 1.5;
    }
    if (playing_from_ && time_ >= *playing_from_) bot_->Play(*this);
    const int64_t before = wall_->Now().ticks / engine::kTicksPerSecond;
    wall_->AdvanceSeconds(frame_seconds_);
    session_->Frame(frame_seconds_);
    TakeBreak(before);
    ++report_.frames;
    time_ = session_->world().clock().time();
    CountNativeCalls();
    Observe();
}

void Simulator::TakeBreak(int64_t before) {
    const int64_t now = wall_->Now().ticks / engine::kTicksPerSecond;
    const AwayBreak* away = AwayBreakDue(options_.away, before, now);
    if (!away || !session_->interactive()) return;
    session_->Focus(false);
    wall_->AdvanceSeconds(away->seconds);
    session_->Focus(true);
    ++report_.away_breaks;
}

bool Simulator::TapOn(engine::GameObject& o) {
    if (!o.activeInHierarchy() || !Uncovered(o)) return false;
    const engine::RectF r = o.placement().DrawRect();
    engine::InputState& input = session_->world().input();
    input.Press(r.x + r.w / 2, r.y + r.h / 2);
    input.Release(r.x + r.w / 2, r.y + r.h / 2);
    ++report_.taps;
    return true;
}

void Simulator::SetFrameSeconds(double seconds) {
    frame_seconds_ = seconds > 0 ? seconds : options_.frame_seconds;
}

void Simulator::NoteBooster(std::string_view booster, int64_t paid) {
    SimBoosterTally& tally = report_.boosters[std::string(booster)];
    ++tally.uses;
    LongLong::PlusInPlace(tally.paid, paid);
}

void Simulator::NoteBoosterUse(const SimBoosterUse& use) {
    auto& uses = report_.booster_uses;
    auto it = std::find_if(uses.begin(), uses.end(),
                           [&](const SimBoosterUse& u) { return u.name == use.name; });
    if (it != uses.end())
        *it = use;
    else
        uses.push_back(use);
}

void Simulator::CountNativeCalls() {
    const auto& calls = session_->bridge().calls();
    for (; calls_seen_ < calls.size(); ++calls_seen_) {
        const std::string& method = calls[calls_seen_].method;
        if (method == "CreateRewardVideo") ++report_.videos;
        if (method == "CreateInterstitial") ++report_.interstitials;
    }
    // The bridge keeps every call; a day of play makes a great many of them.
    if (calls.size() > 4096) {
        session_->bridge().ClearCalls();
        calls_seen_ = 0;
    }
}

void Simulator::Milestone(SimMilestone::Kind kind, int id, int value) {
    report_.milestones.push_back({time_, kind, id, value, ProduceNow()});
}

void Simulator::Observe() {
    using Kind = SimMilestone::Kind;
    const auto& data = Data();
    Seen& seen = *seen_;
    for (int id = 0; id < kPartCount; ++id) {
        const int before = seen.levels.data[id], now = data._level.data[id];
        if (now != before) {
            for (int mark : kLevelMarks)
                if (before < mark && now >= mark) Milestone(Kind::PartLevel, id, mark);
        }
        const int p_before = seen.levels.producedata[id], p_now = data._level.producedata[id];
        if (p_now > p_before) Milestone(Kind::ProduceLevel, id, p_now);
    }
    seen.levels = data._level;
    const Player& player = data._playerdata;
    const std::array<int, 3> skills = {player.OffMultiplyLv, player.OffTimeLv, player.ClickLv};
    for (int s = 0; s < 3; ++s)
        if (skills[s] > seen.skills[s]) Milestone(Kind::Skill, s, skills[s]);
    seen.skills = skills;
    for (int k = 1; k < 5; ++k) {
        if (player.RoboUnlock[k] && !seen.offered[k]) Milestone(Kind::MechaOffered, -1, k + 1);
        if (player.RoboBuy[k] && !seen.bought[k]) Milestone(Kind::MechaBought, -1, k + 1);
    }
    seen.offered = player.RoboUnlock;
    seen.bought = player.RoboBuy;
    if (player.ReBornButton && !seen.revolution_offered) Milestone(Kind::RevolutionOffered, -1, 0);
    seen.revolution_offered = player.ReBornButton;
    if (player.RebornTimes > seen.revolutions) Milestone(Kind::Revolution, -1, player.RebornTimes);
    seen.revolutions = player.RebornTimes;
    report_.revolutions = player.RebornTimes;
    ObserveDaily();
}

void Simulator::ObserveDaily() {
    using Kind = SimMilestone::Kind;
    Seen& seen = *seen_;
    const auto& data = Data();
    const int today = wall_->Now().Civil().day;
    if (today != seen.day) {
        ++report_.days;
        Milestone(Kind::NewDay, report_.days, data._playerdata.diamond);
    }
    seen.day = today;
    if (data._playerdata.LogDays != seen.log_days) Milestone(Kind::LoginReward, -1, seen.log_days);
    seen.log_days = data._playerdata.LogDays;
    for (int i = 0; i < kDailyTaskCount; ++i)
        if (data._dailyData.HavePrice[i] && !seen.tasks[i]) Milestone(Kind::DailyTask, i, 0);
    seen.tasks = data._dailyData.HavePrice;
}

void Simulator::Sample() {
    const Player& player = Data()._playerdata;
    report_.rows.push_back({time_, player.energy, ProduceNow(), player.diamond,
                            int(session_->world().scene().objectCount())});
}

bool Simulator::Uncovered(const engine::GameObject& o) const {
    // A finger taps what it sees: a panel or dialog lying over the target would take the tap
    // (a pack of the shop, the spin of the wheel), so none is made. A floating reward flying
    // past may still catch it.
    const engine::RectF r = o.placement().DrawRect();
    const engine::RaycastHit hit =
        engine::Raycast(session_->world().scene(), {r.x + r.w / 2, r.y + r.h / 2});
    if (!hit.object || hit.object == &o || hit.object->IsChildOf(&o)) return true;
    for (const engine::GameObject* p = hit.object; p; p = p->parent())
        if (p->name() == kFloatingReward) return true;
    return false;
}

bool Simulator::Tap() {
    if (!session_->interactive()) return false;
    engine::GameObject* crystal = session_->topBar()->gameObject().Find("Click");
    if (!crystal || !Uncovered(*crystal) || !session_->TapCrystal()) return false;
    ++report_.taps;
    return true;
}

engine::GameObject* Simulator::At(std::string_view path) const {
    return session_->world().Find(path);
}

engine::GameObject* Simulator::Find(std::string_view name, engine::GameObject* root) const {
    // The bots look for the same few dozen objects every frame in a tree of thousands, which
    // changes far less often: an answer stands until an object comes, goes, moves or is
    // renamed. For a name several objects share the same objects stand as long, but the first
    // of them is chosen again after siblings are reordered (toasts and tap effects are put on
    // top as they show).
    engine::Scene& scene = session_->world().scene();
    if (&scene != found_in_ || scene.treeVersion() != found_at_) {
        found_.clear();
        found_in_ = &scene;
        found_at_ = scene.treeVersion();
    }
    const engine::ObjectId under = root ? root->id() : engine::ObjectId{};
    auto it = found_.find(name);
    if (it == found_.end()) it = found_.emplace(std::string(name), std::vector<Found>{}).first;
    std::vector<Found>& answers = it->second;
    auto answer = std::find_if(answers.begin(), answers.end(),
                               [&](const Found& f) { return f.root == under; });
    if (answer != answers.end() && (answer->unique || answer->order == scene.orderVersion()))
        return answer->object.get();
    if (answer != answers.end()) {
        // Siblings were reordered since: the same objects bear the name, one of them first.
        engine::GameObject* first = nullptr;
        std::vector<size_t> first_place;
        bool gone = false;
        for (const auto& h : answer->all) {
            engine::GameObject* o = h.get();
            if (!o) {
                gone = true;
                break;
            }
            std::vector<size_t> place = TreePlace(*o);
            if (!first || place < first_place) {
                first = o;
                first_place = std::move(place);
            }
        }
        if (!gone) {
            answer->object = first;
            answer->order = scene.orderVersion();
            return first;
        }
    }
    // Every object of the name, so a shared name finds its first again after a reorder without a
    // walk; a unique one costs the same whole walk either way.
    Named named{name, {}};
    if (root) {
        named.Walk(*root);
    } else {
        for (size_t i = 0; i < scene.rootCount(); ++i) {
            engine::GameObject* top = scene.GetRoot(i);
            if (top->name() == name) named.found.push_back(top);
            named.Walk(*top);
        }
    }
    Found fresh{under,
                named.found.empty() ? nullptr : named.found.front(),
                named.found.size() < 2,
                scene.orderVersion(),
                {}};
    if (!fresh.unique) fresh.all.assign(named.found.begin(), named.found.end());
    if (answer != answers.end())
        *answer = std::move(fresh);
    else
        answers.push_back(std::move(fresh));
    return named.found.empty() ? nullptr : named.found.front();
}

bool Simulator::Press(std::string_view name, engine::GameObject* root) {
    engine::GameObject* o = Find(name, root);
    if (!o) {
        NoteMissing(name);
        return false;
    }
    return Click(*o);
}

bool Simulator::Click(engine::GameObject& o) {
    auto* button = o.GetComponent<engine::Button>();
    if (!button || !button->interactable || !o.activeInHierarchy()) return false;
    ++report_.presses;
    button->onClick.Invoke();
    return true;
}

void Simulator::NoteMissing(std::string_view what) {
    auto& missing = report_.missing;
    if (std::find(missing.begin(), missing.end(), what) == missing.end())
        missing.emplace_back(what);
}
