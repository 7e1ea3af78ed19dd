#pragma once
// The real game scene, headless, for the daily screens: a memory save, a manual wall clock, a
// scripted native side, analytics in memory, and the events the daily screens raise written
// down in order. Relaunch() quits and starts the game again on the same save.
#include <any>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/game_data_manager.h"
#include "core/game_manager.h"
#include "engine/audio.h"
#include "engine/kv_store.h"
#include "engine/log.h"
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

class DailyScene : public GameWorld {
  protected:
    static constexpr const char* kLogin = "Canvas/Mid/DailyPrice";
    static constexpr const char* kTasks = "Canvas/Mid/DailyTask";
    static constexpr const char* kAward = "Canvas/Top/AwardPanel";

    // Whether the save starts with the tutorial done.
    virtual bool TutorialDone() const { return true; }

    void SetUp() override {
        GameWorld::SetUp();
        wall = std::make_shared<engine::ManualWallClock>(engine::CivilTime{2026, 3, 10, 12});
        engine::SetWall(wall);
        SetAudioBackend(&audio);
        analytics = std::make_shared<MemoryAnalyticsSink>();
        Analytics::SetSink(analytics);
        auto owned = std::make_unique<MapStore>();
        if (TutorialDone()) GameManager::SkipTutorialOnFreshSave(*owned);
        Start(std::move(owned));
    }
    void TearDown() override {
        subscriptions.clear();
        GameManager::links = DefaultGameLinks();
        PlatformHost::Reset();
        GameWorld::TearDown();
        Analytics::SetSink(nullptr);
        SetAudioBackend(nullptr);
        engine::SetWall(nullptr);
        engine::SetPrefs(engine::MakeMemoryStore());
    }

    void Start(std::unique_ptr<MapStore> owned) {
        store = owned.get();
        engine::SetPrefs(std::move(owned));
        RegisterGameScreens();
        InstallScreenLinks();
        PlatformHost& host = PlatformHost::Get();
        host.bridge = &bridge;
        host.AttachWorld(*world);
        engine::GameObject* sdk = world->CreateObject("SDKManager");
        sdk->AddComponent<SDKManager>();
        world->DontDestroyOnLoad(sdk);
        world->LoadScene("Scenes/Game");
        Frame();  // the game clock's language change comes a frame after the start
        Frame();
        // A player who has met the Allspark guide, whose overlay would take the taps.
        GameDataManager::GetInstance()._playerdata.FireGuide = false;
        Settle();
        load_errors = log->Count(engine::LogLevel::Error);
        Listen();
    }

    // Quits (the game saves) and launches again on the same save at `when`.
    void Relaunch(const engine::CivilTime& when) {
        game().OnQuit();
        auto kept = std::make_unique<MapStore>();
        kept->values = store->values;
        subscriptions.clear();
        PlatformHost::Reset();
        SingletonRegistry::ResetAll();
        world.reset();
        world = std::make_unique<engine::World>();
        wall->SetLocal(when);
        Start(std::move(kept));
    }
    // The player leaves the game and comes back at `when`.
    void ComeBack(const engine::CivilTime& when) {
        game().OnApplicationFocus(false);
        wall->SetLocal(when);
        game().OnApplicationFocus(true);
        Frame();
        Settle();
    }

    void Listen() {
        for (const char* event :
             {"DiamondChange", "LuckyChange", "AdsAdd", "CrazyAdd", "DayTaskChange"}) {
            subscriptions.push_back(EventCenter::GetInstance().Subscribe(
                event, [this, event](const std::any&) { events.push_back(event); }));
        }
    }
    std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }

    Player& player() { return GameDataManager::GetInstance()._playerdata; }
    DailyData& daily() { return GameDataManager::GetInstance()._dailyData; }
    GameManager& game() { return *GameManager::intance; }
    // Holds the records still: the once-a-second tick would pay the production.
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
        engine::GameObject* o = world->Find(path);
        return o && o->activeInHierarchy();
    }
    // A finger on the middle of the object, then the native side's answers.
    void TapOn(const std::string& path) {
        engine::GameObject* o = At(path);
        ASSERT_NE(o, nullptr);
        const engine::RectF r = o->placement().DrawRect();
        world->input().Press(r.x + r.w / 2, r.y + r.h / 2);
        world->input().Release(r.x + r.w / 2, r.y + r.h / 2);
        Frame();
        bridge.DeliverPending();
        Frame();
    }
    // Lets a panel's pop-in finish so its buttons are where they will stay.
    void Settle() { Advance(0.3); }

    // Every control the daily screens look for is in their files: none logs a missing one.
    engine::ScopedLogCapture log;
    size_t load_errors = 0;
    std::shared_ptr<engine::ManualWallClock> wall;
    MapStore* store = nullptr;
    engine::NullAudioBackend audio;
    std::shared_ptr<MemoryAnalyticsSink> analytics;
    ScriptedBridge bridge;
    std::vector<std::string> events;
    std::vector<EventSubscription> subscriptions;
};
