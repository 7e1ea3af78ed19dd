#pragma once
// The booster panels in the real game scene: a headless world with a memory save, a manual wall
// clock, a recording sound backend, analytics kept in memory and a scripted native side.
#include <algorithm>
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

class BoosterScene : public GameWorld {
  protected:
    // Noon on a Tuesday.
    static constexpr engine::CivilTime kNoon{2026, 3, 10, 12};

    void SetUp() override {
        GameWorld::SetUp();
        engine::SetPrefs(std::make_unique<MapStore>());
        wall = std::make_shared<engine::ManualWallClock>(kNoon);
        engine::SetWall(wall);
        engine::Rng().Seed(7);
        SetAudioBackend(&audio);
        analytics = std::make_shared<MemoryAnalyticsSink>();
        Analytics::SetSink(analytics);
        GameManager::SkipTutorialOnFreshSave(engine::Prefs());
        RegisterGameScreens();
        InstallScreenLinks();
        GameManager::links.Reminder = [this](std::string_view layer, std::string_view text) {
            reminders.push_back(std::string(layer) + ":" + std::string(text));
        };
        PlatformHost& host = PlatformHost::Get();
        host.bridge = &bridge;
        host.AttachWorld(*world);
        engine::GameObject* sdk = world->CreateObject("SDKManager");
        sdk->AddComponent<SDKManager>();
        world->DontDestroyOnLoad(sdk);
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

    // Loads the game scene and lets the first language change arrive. The day's login reward,
    // which covers the screen on a new day, is put aside.
    void LoadGame() {
        world->LoadScene("Scenes/Game");
        Frame();
        Frame();
        bridge.DeliverPending();
        load_errors = log->Count(engine::LogLevel::Error);
        SkipLoginReward();
    }
    // As if taken: it is offered again on every return until then.
    void SkipLoginReward() {
        daily().ANewPrice = false;
        if (engine::GameObject* login = world->Find("Canvas/Mid/DailyPrice"))
            login->SetActive(false);
    }
    void Listen(std::vector<const char*> names) {
        for (const char* event : names) {
            subscriptions.push_back(EventCenter::GetInstance().Subscribe(
                event, [this, event](const std::any&) { events.push_back(event); }));
        }
    }

    Player& player() { return GameDataManager::GetInstance()._playerdata; }
    DailyData& daily() { return GameDataManager::GetInstance()._dailyData; }
    GameManager& game() { return *GameManager::intance; }
    // Holds the production still and stops the once-a-second tick, so energy moves only by
    // what the screens pay.
    void HoldProduction(const char* per_second) {
        game().production.SetProduce(per_second);
        world->tasks().StopAll(game().owner());
    }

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
    // Time for the panel's pop-in to end, so its buttons are where they stay.
    void Settle() { Advance(0.3); }
    // The sounds started since the last call, by name.
    std::vector<std::string> Sounds() {
        world->WaitForBackgroundLoads();
        Frame();
        std::vector<std::string> out;
        for (size_t i = sounds_seen_; i < audio.played().size(); ++i) {
            const std::string& p = audio.played()[i];
            out.push_back(p.substr(p.rfind('/') + 1));
        }
        sounds_seen_ = audio.played().size();
        return out;
    }
    static int CountOf(const std::vector<std::string>& list, std::string_view item) {
        return static_cast<int>(std::count(list.begin(), list.end(), item));
    }
    int VideoRequests() const {
        return static_cast<int>(bridge.CallsTo("CreateRewardVideo").size());
    }
    std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }

    engine::ScopedLogCapture log;
    size_t load_errors = 0;
    std::shared_ptr<engine::ManualWallClock> wall;
    engine::NullAudioBackend audio;
    std::shared_ptr<MemoryAnalyticsSink> analytics;
    ScriptedBridge bridge;
    std::vector<std::string> reminders;
    std::vector<std::string> events;
    std::vector<EventSubscription> subscriptions;

  private:
    size_t sounds_seen_ = 0;
};
