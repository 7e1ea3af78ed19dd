#pragma once
// The real game scene with every screen, headless: a memory save past the tutorial, a manual
// wall clock, a recording sound backend, analytics in memory and a scripted native side. Taps
// go through the input path at the middle of an object's drawn place.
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
#include "engine/ui.h"
#include "engine/wall_clock.h"
#include "framework/audio_manager.h"
#include "framework/event_center.h"
#include "framework/scene_mgr.h"
#include "platform/analytics_sink.h"
#include "platform/platform_host.h"
#include "platform/scripted_bridge.h"
#include "platform/sdk_manager.h"
#include "screens/game_screens.h"
#include "tests/framework/game_world.h"
#include "tests/framework/test_store.h"

class ScreenScene : public GameWorld {
  protected:
    void SetUp() override {
        GameWorld::SetUp();
        auto owned = std::make_unique<MapStore>();
        GameManager::SkipTutorialOnFreshSave(*owned);
        engine::SetPrefs(std::move(owned));
        engine::SetWall(
            std::make_shared<engine::ManualWallClock>(engine::CivilTime{2026, 3, 10, 12}));
        SetAudioBackend(&audio);
        analytics = std::make_shared<MemoryAnalyticsSink>();
        Analytics::SetSink(analytics);
        RegisterSceneComponents();  // as the game session does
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
    // Loads the game scene; the game clock's first language change comes a frame after start.
    void Start() {
        world->LoadScene("Scenes/Game");
        Frame();
        Frame();
        PutAwayLoginReward();
    }
    // A first launch is a new day: the login reward covers the screen until the player
    // leaves it.
    void PutAwayLoginReward() {
        Frame();
        if (engine::GameObject* o = world->Find("Canvas/Mid/DailyPrice")) o->SetActive(false);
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

    Player& player() { return GameDataManager::GetInstance()._playerdata; }
    DailyData& daily() { return GameDataManager::GetInstance()._dailyData; }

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
    // Lets a panel's pop-in finish so its buttons are where they will stay.
    void Settle() { Advance(0.3); }
    // Records every raising of `names` in `events`, in order.
    void Record(std::initializer_list<const char*> names) {
        for (const char* event : names) {
            subscriptions.push_back(
                EventCenter::GetInstance().Subscribe(event, [this, event](const std::any& info) {
                    const int* lan = std::any_cast<int>(&info);
                    events.push_back(lan ? std::string(event) + ":" + std::to_string(*lan)
                                         : std::string(event));
                }));
        }
    }
    std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }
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

    engine::NullAudioBackend audio;
    std::shared_ptr<MemoryAnalyticsSink> analytics;
    ScriptedBridge bridge;
    std::vector<std::string> reminders;
    std::vector<std::string> events;
    std::vector<EventSubscription> subscriptions;

  private:
    size_t sounds_seen_ = 0;
};
