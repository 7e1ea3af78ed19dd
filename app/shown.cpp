#include "app/shown.h"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <variant>

#include "app/demo_frame.h"
#include "boosters/booster_components.h"
#include "core/game_manager.h"
#include "daily/scene_components.h"
#include "engine/asset_paths.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "framework/pool_manager.h"
#include "platform/platform_host.h"
#include "screens/dialog_preview.h"
#include "screens/game_session.h"
#include "screens/guide_manager.h"
#include "screens/mecha_preview.h"
#include "sim/tutorial_play.h"
#include "tools/debug_console.h"
#include "tools/dev_tools.h"
#include "upgrades/scene_components.h"

namespace gorvath_app {

namespace {

// The debug console of the desktop window: hidden until F12 or the backquote key.
void OpenConsole(engine::World& world, bool show) {
    RegisterDebugConsoleComponent();
    try {
        if (DebugConsole::Create(world) && show) DebugConsole::Toggle();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("no debug console: ") + e.what());
    }
}

void DeveloperKeys(const engine::InputState& in) {
    if (in.keyPressed(engine::Key::F12) || in.keyPressed(engine::Key::Backquote))
        DebugConsole::Toggle();
}

// Where the control the tutorial's hole is over is drawn, for tests of screenshots.
void LogTutorialTarget() {
    const engine::GameObject* target = GuideManager::intance->Target();
    if (!target) return;
    const engine::RectF r = target->placement().DrawRect();
    // The hole is kept with y up.
    const engine::RectF h = GuideManager::intance->mastRect;
    char line[300];
    std::snprintf(line, sizeof line,
                  "tutorial hole over %s drawn at %.1f %.1f %.1f %.1f, hole at %.1f %.1f %.1f "
                  "%.1f",
                  target->path().c_str(), r.x, r.y, r.w, r.h, h.x,
                  engine::kCanvasHeight - (h.y + h.h), h.w, h.h);
    engine::Debug::Log(line);
}

// Whether the tutorial shows its step object `name` now.
bool TutorialShows(const std::string& name) {
    if (name.empty() || !GuideManager::intance) return false;
    engine::GameObject* o = GuideManager::intance->gameObject().Find(name);
    return o && o->activeInHierarchy();
}

// A finger on the middle of the first shown object of that name under the canvas.
void TapNamed(engine::World& w, const std::string& name) {
    engine::GameObject* canvas = w.Find("Canvas");
    engine::GameObject* o = canvas ? canvas->FindShown(name) : nullptr;
    if (!o) {
        engine::Debug::LogWarning("--press: nothing shown is named " + name);
        return;
    }
    const engine::RectF r = o->placement().DrawRect();
    w.input().Press(r.x + r.w / 2, r.y + r.h / 2);
    w.input().Release(r.x + r.w / 2, r.y + r.h / 2);
}

}  // namespace

Shown::Shown() = default;
Shown::~Shown() = default;
Shown::Shown(Shown&&) noexcept = default;
Shown& Shown::operator=(Shown&&) noexcept = default;

// False (logged) when the scene file does not exist or cannot be used.
bool Shown::Open(const Options& o, bool window, PlatformDevice* device) {
    if (o.scene.empty() && !o.demo) {
        GameSessionOptions game;
        game.save = o.save;
        game.save_installed = true;
        game.skip_tutorial = o.skip_tutorial;
        game.window = window;
        game.device = device;
        session_ = std::make_unique<GameSession>(game);
        taps_left_ = o.taps;
        dialog_ = o.dialog;
        guide_ = o.guide;
        presses_ = o.presses;
        play_tutorial_ = o.play_tutorial || !o.tutorial_steps.empty();
        tutorial_steps_ = o.tutorial_steps;
        step_shot_ = o.screenshot;
        // Counted runs step a fixed thirtieth of a second, so N frames always show the same.
        fixed_step_ = o.frames > 0;
        if (window) OpenConsole(session_->world(), o.console);
        return true;
    }
    PlatformHost::Get().device = device;
    std::string scene = o.scene;
    if (scene.empty()) return true;
    // A path to the scene's file works as well as its game path.
    if (!engine::ResolveAsset(scene, {".json"})) {
        if (auto game_path = engine::GamePathOfFile(scene)) scene = *game_path;
    }
    if (auto mecha = gorvath_screens::ParseMechaPreviewScene(scene)) {
        world_ = std::make_unique<engine::World>();
        return gorvath_screens::BuildMechaPreview(*mecha);
    }
    if (!engine::ResolveAsset(scene, {".json"})) {
        engine::Debug::LogError("no scene file for \"" + scene + "\" under " +
                                engine::AssetsRoot().string());
        return false;
    }
    world_ = std::make_unique<engine::World>();
    // The pools and the rules' screens (a game scene's file shown on its own), and the
    // development pages.
    RegisterPoolComponents();
    RegisterUpgradeComponents();
    RegisterBoosterComponents();
    RegisterDailyComponents();
    RegisterDevToolComponents();
    presses_ = o.presses;
    fixed_step_ = o.frames > 0;
    world_->LoadScene(scene);
    if (!world_->sceneLoadError().empty()) return false;  // logged with the file and place
    engine::Debug::Log("scene " + scene);
    if (window) OpenConsole(*world_, o.console);
    return true;
}

// `out` null: nothing presents this frame, so no draw list is made (the Mecha's triangles
// are most of a headless frame otherwise).
void Shown::Frame(double dt, const std::vector<engine::sdl::InputEvent>& input,
                  engine::DrawList* out) {
    if (session_) {
        GameFrame(dt, input, out);
        return;
    }
    if (!world_) {
        static const engine::DrawList demo = gorvath_app::DemoFrame();
        if (out) *out = demo;
        return;
    }
    for (const auto& event : input) {
        if (const auto* f = std::get_if<engine::sdl::FocusInput>(&event)) {
            if (GameManager::intance) GameManager::intance->OnApplicationFocus(f->focused);
        }
    }
    engine::sdl::FeedInput(world_->input(), input);
    DeveloperKeys(world_->input());
    PressNext(*world_, true);
    world_->Frame(fixed_step_ ? engine::World::kStepSeconds : dt);
    if (out) world_->CollectDrawList(*out);
}

// The window is closing or the counted run is over. False when the last changes could not
// be saved (logged with the reason).
bool Shown::Quit() {
    bool saved = true;
    if (session_) saved = session_->Quit();
    if (world_ && GameManager::intance) saved = GameManager::intance->OnQuit() && saved;
    return saved;
}

void Shown::GameFrame(double dt, const std::vector<engine::sdl::InputEvent>& input,
                      engine::DrawList* out) {
    for (const auto& event : input) {
        // A counted run plays by script: another window taking the focus (tests share one
        // display) must not pause its game clock.
        if (const auto* f = std::get_if<engine::sdl::FocusInput>(&event); f && !fixed_step_)
            session_->Focus(f->focused);
    }
    engine::sdl::FeedInput(session_->world().input(), input);
    DeveloperKeys(session_->world().input());
    // Scripted taps, one every few frames, for screenshots and counted runs.
    if (taps_left_ > 0 && ++frames_since_tap_ >= 6 && session_->TapCrystal()) {
        --taps_left_;
        frames_since_tap_ = 0;
    }
    // A few frames after the game is up, so its texts are in the player's language.
    // A second after the game is up (after any --press), on the layer the game shows it on.
    if (!guide_.empty() && session_->interactive() && ++frames_until_guide_ == 30) {
        GameManager::events.guideWanted.Invoke("UI/" + guide_,
                                               guide_ == "Guide2" ? "top" : "SecondConmend");
    }
    if (!dialog_.empty() && session_->interactive() && ++frames_since_up_ == 3) {
        if (!PreviewDialog(dialog_)) engine::Debug::LogWarning("no dialog " + dialog_);
    }
    PressNext(session_->world(), session_->interactive());
    if (play_tutorial_ && session_->interactive() && ++frames_since_guide_ >= 3) {
        frames_since_guide_ = 0;
        if (next_step_ < tutorial_steps_.size() && TutorialShows(tutorial_steps_[next_step_])) {
            // The last step stays for the screenshot; the others are shot once settled.
            if (next_step_ + 1 == tutorial_steps_.size()) {
                play_tutorial_ = false;
                LogTutorialTarget();
            } else if (++frames_on_step_ >= 5) {
                LogTutorialTarget();
                ShootStep(tutorial_steps_[next_step_]);
                frames_on_step_ = 0;
                ++next_step_;
            }
        } else if (!PlayTutorialTap(session_->world())) {
            play_tutorial_ = false;
        }
    }
    session_->Frame(fixed_step_ ? engine::World::kStepSeconds : dt);
    if (out) session_->world().CollectDrawList(*out);
    if (!reported_start_ && session_->secondsToInteractive()) {
        reported_start_ = true;
        engine::Debug::Log("first interactive frame after " +
                           std::to_string(std::lround(*session_->secondsToInteractive() * 1000)) +
                           " ms");
    }
}

// OUT_<step>.png beside the screenshot OUT.png, of the frame before this one (the step is
// on show since a few frames).
void Shown::ShootStep(const std::string& step) {
    if (!shoot || step_shot_.empty()) return;
    std::filesystem::path out = step_shot_;
    out.replace_filename(step_shot_.stem().string() + "_" + step + step_shot_.extension().string());
    shoot(out);
}

// The next --press, a few frames after the one before once the game takes taps.
void Shown::PressNext(engine::World& w, bool ready) {
    if (next_press_ < presses_.size() && ++frames_since_press_ >= 6 && ready) {
        TapNamed(w, presses_[next_press_++]);
        frames_since_press_ = 0;
    }
}

}  // namespace gorvath_app
