#pragma once
// The real game scene headless for the booster panels: a memory save with the tutorial done, a
// manual wall clock, a recording sound backend, analytics in memory, a scripted native side,
// the screens' links, and the events the boosters raise written down in order.
#include <algorithm>
#include <any>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/game_data_manager.h"
#include "core/game_manager.h"
#include "engine/audio.h"
#include "engine/kv_store.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "engine/wall_clock.h"
#include "framework/audio_manager.h"
#include "framework/event_center.h"
#include "platform/analytics_sink.h"
#include "platform/platform_host.h"
#include "platform/scripted_bridge.h"
#include "platform/sdk_manager.h"
#include "screens/game_screens.h"
#include "tests/framework/game_world.h"
#include "tests/framework/test_store.h"

// The game's generator, with the Lucky draw's draws (ranges 0-99 and 30-99) taken from a list
// while it lasts; every draw's range is written down.
class ScriptedDraws : public engine::Random {
  public:
    using engine::Random::Range;
    int Range(int min, int max) override {
        const bool lucky = max == 100 && (min == 0 || min == 30);
        if (!lucky) return engine::Random::Range(min, max);
        asked_from.push_back(min);
        if (next.empty()) return engine::Random::Range(min, max);
        const int d = next.front();
        next.pop_front();
        return d;
    }
    std::deque<int> next;
    std::vector<int> asked_from;
};

class TravelBoosterScene : public GameWorld {
  protected:
    void SetUp() override {
        GameWorld::SetUp();
        auto owned = std::make_unique<MapStore>();
        store = owned.get();
        engine::SetPrefs(std::move(owned));
        wall = std::make_shared<engine::ManualWallClock>(engine::CivilTime{2026, 3, 10, 12});
        engine::SetWall(wall);
        engine::SetRng(&draws);
        SetAudioBackend(&audio);
        analytics = std::make_shared<MemoryAnalyticsSink>();
        Analytics::SetSink(analytics);
        GameManager::SkipTutorialOnFreshSave(engine::Prefs());
        RegisterGameScreens();
        InstallScreenLinks();
        GameLinks& l = GameManager::links;
        l.Reminder = [this](std::string_view layer, std::string_view text) {
            if (layer == "SecondConmend") reminders.push_back(std::string(text));
        };
        PlatformHost& host = PlatformHost::Get();
        host.bridge = &bridge;
        host.AttachWorld(*world);
        engine::GameObject* sdk = world->CreateObject("SDKManager");
        sdk->AddComponent<SDKManager>();
        world->DontDestroyOnLoad(sdk);
        world->LoadScene("Scenes/Game");
        Frame();  // the game clock's first language change comes a frame after the start
        Frame();
        // A player who has seen the feature guides: their overlays would take the taps.
        Player& p = GameDataManager::GetInstance()._playerdata;
        p.FireGuide = p.TimeTravelGuide = p.CrazyGuide = false;
        // The login reward greets the start of a new day over every panel: claimed elsewhere.
        if (engine::GameObject* login = world->Find("Canvas/Mid/DailyPrice"))
            login->SetActive(false);
        for (const char* event : {"AdsAdd", "AllsparkChange", "LuckyChange", "DiamondChange",
                                  "CrazyChange", "TimeTravelChange", "TimeTravel"}) {
            subscriptions.push_back(EventCenter::GetInstance().Subscribe(
                event, [this, event](const std::any&) { events.push_back(event); }));
        }
    }
    void TearDown() override {
        subscriptions.clear();
        GameManager::links = DefaultGameLinks();
        PlatformHost::Reset();
        GameWorld::TearDown();
        Analytics::SetSink(nullptr);
        SetAudioBackend(nullptr);
        engine::SetRng(nullptr);
        engine::SetWall(nullptr);
        engine::SetPrefs(engine::MakeMemoryStore());
    }

    Player& player() { return GameDataManager::GetInstance()._playerdata; }
    DailyData& daily() { return GameDataManager::GetInstance()._dailyData; }
    GameManager& game() { return *GameManager::intance; }
    // Holds the energy still: the once-a-second tick would add the production to it.
    void StopTicks() { world->tasks().StopAll(game().owner()); }

    engine::GameObject* At(const std::string& path) {
        engine::GameObject* o = world->Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    template <typename T>
    T* Get(const std::string& path) {
        engine::GameObject* o = At(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    std::string TextOf(const std::string& path) {
        auto* t = Get<engine::Text>(path);
        return t ? t->text : "<missing " + path + ">";
    }
    bool Shown(const std::string& path) {
        engine::GameObject* o = At(path);
        return o && o->activeInHierarchy();
    }
    bool Interactable(const std::string& path) {
        auto* b = Get<engine::Button>(path);
        return b && b->IsInteractable();
    }
    // A press and release in the middle of the object, as a finger would, then the native
    // side's answers.
    void TapOn(const std::string& path) {
        engine::GameObject* o = At(path);
        ASSERT_NE(o, nullptr);
        const engine::RectF r = o->placement().DrawRect();
        world->input().Press(r.x + r.w / 2, r.y + r.h / 2);
        world->input().Release(r.x + r.w / 2, r.y + r.h / 2);
        Frame();
        bridge.DeliverPending();
    }
    // Lets a panel's pop-in finish so its buttons are where they will stay.
    void Settle() { Advance(0.3); }
    // The sounds started since the last call, by name.
    std::vector<std::string> Sounds() {
        world->WaitForBackgroundLoads();
        Frame();
        Frame();
        std::vector<std::string> out;
        for (size_t i = sounds_seen_; i < audio.played().size(); ++i) {
            const std::string& p = audio.played()[i];
            out.push_back(p.substr(p.rfind('/') + 1));
        }
        sounds_seen_ = audio.played().size();
        return out;
    }
    static bool Has(const std::vector<std::string>& list, std::string_view s) {
        return std::find(list.begin(), list.end(), s) != list.end();
    }
    std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }
    // The rewarded videos asked of the native side since the last call, by placement.
    std::vector<std::string> Videos() {
        std::vector<std::string> out;
        const auto calls = bridge.CallsTo("CreateRewardVideo");
        for (size_t i = videos_seen_; i < calls.size(); ++i) {
            const auto& args = calls[i].args;
            const std::string* placement =
                args.empty() ? nullptr : std::get_if<std::string>(&args[0]);
            out.push_back(placement ? *placement : "");
        }
        videos_seen_ = calls.size();
        return out;
    }

    MapStore* store = nullptr;
    std::shared_ptr<engine::ManualWallClock> wall;
    ScriptedDraws draws;
    engine::NullAudioBackend audio;
    std::shared_ptr<MemoryAnalyticsSink> analytics;
    ScriptedBridge bridge;
    std::vector<std::string> reminders;
    std::vector<std::string> events;
    std::vector<EventSubscription> subscriptions;

  private:
    size_t sounds_seen_ = 0;
    size_t videos_seen_ = 0;
};
