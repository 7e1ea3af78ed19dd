#include "screens/game_session.h"

#include <chrono>
#include <string>

#include "core/game_manager.h"
#include "core/startup_links.h"
#include "engine/kv_store.h"
#include "engine/log.h"
#include "engine/random.h"
#include "framework/scene_mgr.h"
#include "platform/desktop_platform.h"
#include "platform/platform_host.h"
#include "screens/desktop_ad_host.h"
#include "screens/game_screens.h"
#include "screens/top_panel.h"

namespace {

double MonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::unique_ptr<engine::KeyValueStore> OpenSave(const std::filesystem::path& path) {
    if (path.empty()) return engine::MakeMemoryStore();
    std::error_code ec;
    if (!path.parent_path().empty()) std::filesystem::create_directories(path.parent_path(), ec);
    if (auto store = engine::OpenSqliteStore(path)) return store;
    engine::Debug::LogError("cannot open the save " + path.string() +
                            "; this run keeps its progress in memory only");
    return engine::MakeMemoryStore();
}

}  // namespace

GameSession::GameSession(const GameSessionOptions& options) : started_(MonotonicSeconds()) {
    engine::Rng().Seed(options.seed
                           ? *options.seed
                           : static_cast<std::uint64_t>(
                                 std::chrono::system_clock::now().time_since_epoch().count()));
    auto store = OpenSave(options.save);
    if (options.skip_tutorial && GameManager::SkipTutorialOnFreshSave(*store))
        engine::Debug::Log("fresh save: the tutorial is skipped");
    engine::SetPrefs(std::move(store));

    world_ = std::make_unique<engine::World>();
    platform_ = std::make_unique<DesktopPlatform>(*world_, options.save, options.write_events);
    if (options.window) {
        ad_host_ = std::make_unique<WindowAdHost>();
        platform_->bridge().SetAdHost(ad_host_.get());
        platform_->bridge().SetToolsHost(ad_host_.get());
    }
    PlatformHost::Get().reminder = [](std::string_view text) { ShowReminder("top", text); };
    InstallPlatformStartupLinks();
    RegisterSceneComponents();
    RegisterGameScreens();
    InstallScreenLinks();
    SceneMgr::LoadBuildScene(0);
}

GameSession::~GameSession() {
    Quit();
    GameGate::links = {};
    world_.reset();
    platform_.reset();
    ad_host_.reset();
    // Lets go of the save file, so another run may open it.
    engine::SetPrefs(engine::MakeMemoryStore());
}

void GameSession::Frame(double dt) {
    world_->Frame(dt);
    platform_->AfterFrame();
    if (!to_interactive_ && interactive()) {
        to_interactive_ = MonotonicSeconds() - started_;
        engine::Debug::Log("game ready after " + std::to_string(*to_interactive_) + " s");
    }
}

void GameSession::Focus(bool focused) {
    if (GameManager::intance) GameManager::intance->OnApplicationFocus(focused);
}

void GameSession::Quit() {
    if (quit_) return;
    quit_ = true;
    if (GameManager::intance) GameManager::intance->OnQuit();
    if (engine::HasPrefs()) engine::Prefs().Flush();
}

ScriptedBridge& GameSession::bridge() {
    return platform_->bridge();
}

bool GameSession::interactive() const {
    return TopPanel::intance && TopPanel::intance->started();
}

bool GameSession::TapCrystal() {
    if (!interactive()) return false;
    engine::GameObject* crystal = TopPanel::intance->gameObject().Find("Click");
    if (!crystal) return false;
    const engine::RectF r = crystal->placement().DrawRect();
    world_->input().Press(r.x + r.w / 2, r.y + r.h / 2);
    world_->input().Release(r.x + r.w / 2, r.y + r.h / 2);
    return true;
}
