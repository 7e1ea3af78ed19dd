#pragma once
// The real game scene headless for the tutorial's and the guides' tests: a memory save, a
// manual wall clock, silent sounds, analytics in memory, a scripted native side, and taps
// through the input path at the places a finger would press.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/game_data_manager.h"
#include "core/game_manager.h"
#include "engine/audio.h"
#include "engine/kv_store.h"
#include "engine/log.h"
#include "engine/wall_clock.h"
#include "framework/audio_manager.h"
#include "platform/analytics_sink.h"
#include "platform/platform_host.h"
#include "platform/scripted_bridge.h"
#include "platform/sdk_manager.h"
#include "screens/game_screens.h"
#include "screens/guide_mask.h"
#include "tests/framework/game_world.h"
#include "tests/framework/test_store.h"
#include "upgrades/bot_panel.h"

class GuideScene : public GameWorld {
  protected:
    // A new player starts with the tutorial; the guides' tests start after it.
    void Load(bool tutorial) {
        engine::SetPrefs(std::make_unique<MapStore>());
        if (!tutorial) GameManager::SkipTutorialOnFreshSave(engine::Prefs());
        engine::SetWall(
            std::make_shared<engine::ManualWallClock>(engine::CivilTime{2026, 3, 10, 12}));
        SetAudioBackend(&audio);
        analytics = std::make_shared<MemoryAnalyticsSink>();
        Analytics::SetSink(analytics);
        RegisterGameScreens();
        InstallScreenLinks();
        GameManager::links.Reminder = [this](std::string_view layer, std::string_view text) {
            if (layer == "SecondConmend") reminders.push_back(std::string(text));
        };
        PlatformHost& host = PlatformHost::Get();
        host.bridge = &bridge;
        host.AttachWorld(*world);
        engine::GameObject* sdk = world->CreateObject("SDKManager");
        sdk->AddComponent<SDKManager>();
        world->DontDestroyOnLoad(sdk);
        world->LoadScene("Scenes/Game");
        Frame();
        Frame();
        load_errors = log->Count(engine::LogLevel::Error);
        // Past the tutorial, a new day's login reward covers the screen; the player takes it.
        if (engine::GameObject* daily = world->Find("Canvas/Mid/DailyPrice"); daily && !tutorial)
            daily->SetActive(false);
    }
    void TearDown() override {
        GameManager::links = DefaultGameLinks();
        BotPanel::Step903 = nullptr;
        PlatformHost::Reset();
        GameWorld::TearDown();
        Analytics::SetSink(nullptr);
        SetAudioBackend(nullptr);
        engine::SetWall(nullptr);
        engine::SetPrefs(engine::MakeMemoryStore());
    }

    Player& player() { return GameDataManager::GetInstance()._playerdata; }
    GameManager& game() { return *GameManager::intance; }
    engine::GameObject* At(std::string_view path) { return world->Find(path); }
    bool ShownAt(std::string_view path) {
        engine::GameObject* o = At(path);
        return o && o->activeInHierarchy();
    }
    // A finger down and up at a canvas point (y down), then a frame and the native answers.
    void TapAt(engine::Vec2 p) {
        world->input().Press(p.x, p.y);
        world->input().Release(p.x, p.y);
        Frame();
        bridge.DeliverPending();
    }
    static engine::Vec2 Centre(const engine::RectF& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    void TapOn(std::string_view path) {
        engine::GameObject* o = At(path);
        ASSERT_NE(o, nullptr) << path;
        TapAt(Centre(o->placement().DrawRect()));
    }
    // The middle of `overlay`'s hole, where it asks the player to press.
    void TapHole(const HoleOverlay& overlay) {
        const engine::RectF h = overlay.mastRect;
        ASSERT_GT(h.w, 0) << "no hole to press";
        TapAt({h.x + h.w / 2, engine::kCanvasHeight - (h.y + h.h / 2)});
    }
    // Somewhere no hole ever is: the middle of the Mecha.
    void TapAnywhere() { TapAt({540, 700}); }
    // The canvas rect a hole covers (y down).
    static engine::RectF HoleOnCanvas(const engine::RectF& h) {
        return {h.x, engine::kCanvasHeight - (h.y + h.h), h.w, h.h};
    }
    void ExpectHoleOver(const HoleOverlay& overlay, std::string_view target) {
        engine::GameObject* o = At(target);
        ASSERT_NE(o, nullptr) << target;
        const engine::RectF a = HoleOnCanvas(overlay.mastRect), b = o->placement().DrawRect();
        EXPECT_NEAR(a.x, b.x, 0.01f) << target;
        EXPECT_NEAR(a.y, b.y, 0.01f) << target;
        EXPECT_NEAR(a.w, b.w, 0.01f) << target;
        EXPECT_NEAR(a.h, b.h, 0.01f) << target;
    }
    std::string Errors() const {
        std::string out;
        for (const auto& e : log->entries())
            if (e.level == engine::LogLevel::Error) out += e.message + "\n";
        return out;
    }
    size_t Sent(const std::string& id) {
        const auto ids = analytics->Ids();
        return static_cast<size_t>(std::count(ids.begin(), ids.end(), id));
    }

    engine::ScopedLogCapture log;
    size_t load_errors = 0;
    engine::NullAudioBackend audio;
    std::shared_ptr<MemoryAnalyticsSink> analytics;
    ScriptedBridge bridge;
    std::vector<std::string> reminders;
};
