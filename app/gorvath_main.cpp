// The desktop game and its headless twin.
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/demo_frame.h"
#include "core/game_manager.h"
#include "core/records.h"
#include "engine/asset_paths.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/sdl/desktop_window.h"
#include "engine/sdl/sdl_audio.h"
#include "engine/sprite_size.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "framework/audio_manager.h"
#include "framework/camera_effects.h"
#include "platform/platform_host.h"
#include "screens/dialog_preview.h"
#include "screens/game_session.h"
#include "screens/mecha_preview.h"
#include "sim/duration.h"
#include "sim/simulator.h"

namespace {

struct Options {
    std::string scene;
    std::filesystem::path screenshot;
    int frames = -1;
    bool headless = false;
    bool demo = false;
    std::filesystem::path save;
    std::filesystem::path assets = GORVATH_ASSETS_DIR;
    int window_w = 540, window_h = 960;
    bool skip_tutorial = false;
    int taps = 0;        // crystal taps a counted run makes once the game is up
    std::string dialog;  // a shared dialog opened over the game once it is up
    // Objects tapped by name once the game is up, in order (a tab for a screenshot).
    std::vector<std::string> presses;
    int frame_stats = 0;  // log the CPU time per frame every this many frames
    // A scripted player's run instead of a game: seconds of play, the bot, the seed and where
    // the report goes as JSON.
    double simulate = 0;
    std::string bot = "greedy";
    std::uint64_t seed = 1;
    std::filesystem::path report;
    std::string gift;
};

constexpr const char* kUsage =
    "usage: gorvath [--scene PATH] [--screenshot OUT.png] [--frames N] [--headless]\n"
    "               [--save PATH] [--assets DIR] [--window WxH] [--demo]\n"
    "               [--skip-tutorial] [--taps N] [--dialog NAME] [--press NAME]...\n"
    "               [--frame-stats N]\n"
    "               [--simulate DURATION [--bot greedy|tapper|idle] [--seed N] [--gift ENERGY]\n"
    "                                    [--report FILE]]\n"
    "DURATION is a number and a unit: 90s, 45m, 24h, 2d.\n"
    "Without --scene or --demo the game starts: gate, start scene, game.\n";

std::optional<int> PositiveInt(std::string_view s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v <= 0) return std::nullopt;
    return v;
}

// Parses the command line; nullopt after printing why it is wrong.
std::optional<Options> Parse(int argc, char** argv) {
    Options o;
    auto fail = [](const std::string& why) -> std::optional<Options> {
        std::fprintf(stderr, "gorvath: %s\n%s", why.c_str(), kUsage);
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--demo") {
            o.demo = true;
        } else if (arg == "--skip-tutorial") {
            o.skip_tutorial = true;
        } else if (arg == "--scene" || arg == "--screenshot" || arg == "--frames" ||
                   arg == "--save" || arg == "--assets" || arg == "--window" || arg == "--taps" ||
                   arg == "--simulate" || arg == "--bot" || arg == "--seed" || arg == "--report" ||
                   arg == "--gift" || arg == "--dialog" || arg == "--press" ||
                   arg == "--frame-stats") {
            auto v = value();
            if (!v || v->empty()) return fail(std::string(arg) + " needs a value");
            if (arg == "--simulate") {
                auto seconds = ParseDuration(*v);
                if (!seconds)
                    return fail("--simulate wants a duration like 90s, 45m, 24h or 2d, not " +
                                std::string(*v));
                o.simulate = *seconds;
            } else if (arg == "--bot") {
                if (!MakeBot(*v)) return fail("no bot named " + std::string(*v));
                o.bot = *v;
            } else if (arg == "--seed") {
                std::uint64_t seed = 0;
                auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), seed);
                if (ec != std::errc() || end != v->data() + v->size())
                    return fail("--seed wants a whole number");
                o.seed = seed;
            } else if (arg == "--gift") {
                if (!IsEnergyText(*v)) return fail("--gift wants a whole amount of energy");
                o.gift = *v;
            } else if (arg == "--dialog") {
                o.dialog = *v;
            } else if (arg == "--report") {
                o.report = std::string(*v);
            } else if (arg == "--scene") {
                o.scene = *v;
            } else if (arg == "--screenshot") {
                o.screenshot = std::string(*v);
            } else if (arg == "--save") {
                o.save = std::string(*v);
            } else if (arg == "--assets") {
                o.assets = std::string(*v);
            } else if (arg == "--press") {
                o.presses.emplace_back(*v);
            } else if (arg == "--taps") {
                auto n = PositiveInt(*v);
                if (!n) return fail("--taps wants a positive whole number");
                o.taps = *n;
            } else if (arg == "--frame-stats") {
                auto n = PositiveInt(*v);
                if (!n) return fail("--frame-stats wants a positive whole number of frames");
                o.frame_stats = *n;
            } else if (arg == "--frames") {
                auto n = PositiveInt(*v);
                if (!n) return fail("--frames wants a positive whole number");
                o.frames = *n;
            } else {
                const size_t x = v->find('x');
                auto w = x == std::string_view::npos ? std::nullopt : PositiveInt(v->substr(0, x));
                auto h = x == std::string_view::npos ? std::nullopt : PositiveInt(v->substr(x + 1));
                if (!w || !h) return fail("--window wants WIDTHxHEIGHT, like 540x960");
                o.window_w = *w;
                o.window_h = *h;
            }
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else {
            return fail("unknown option " + std::string(arg));
        }
    }
    if (o.headless && !o.screenshot.empty()) return fail("--headless draws nothing to screenshot");
    if (o.simulate > 0 && !o.headless) return fail("--simulate runs with --headless");
    return o;
}

std::filesystem::path DefaultSave() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::filesystem::path base = xdg && *xdg     ? std::filesystem::path(xdg)
                                 : home && *home ? std::filesystem::path(home) / ".local/share"
                                                 : std::filesystem::path(".");
    return base / "gorvath" / "save.db";
}

// The log goes to standard error and to gorvath.log beside the save.
void StartLog(const std::filesystem::path& save) {
    engine::Debug::AddSink(std::make_shared<engine::StderrSink>());
    std::error_code ec;
    const auto dir = save.parent_path().empty() ? std::filesystem::path(".") : save.parent_path();
    std::filesystem::create_directories(dir, ec);
    auto file = std::make_shared<engine::FileSink>((dir / "gorvath.log").string());
    if (file->ok()) {
        engine::Debug::AddSink(file);
    } else {
        engine::Debug::LogWarning("cannot write the log beside " + save.string());
    }
}

std::unique_ptr<engine::AudioBackend> OpenAudio(bool headless) {
    if (!headless) {
        if (auto sdl = engine::sdl::SdlAudioBackend::Open()) return sdl;
        engine::Debug::LogWarning("running without sound");
    }
    return std::make_unique<engine::SilentAudioBackend>();
}

// The sizes Image.SetNativeSize asks for come from the sprite files themselves.
void InstallSpriteSizes() {
    engine::Image::SetSpriteSizeQuery([](std::string_view sprite) -> std::optional<engine::Vec2> {
        const auto dims = engine::SpriteSize(sprite);
        if (!dims) return std::nullopt;
        return engine::Vec2{dims->w, dims->h};
    });
}

// The process's CPU time per frame, from one frame's start to the next (the game, drawing and
// presenting, on whichever thread), logged as median and 90th percentile every `every` frames.
class FrameStats {
  public:
    explicit FrameStats(int every) : every_(every) {}

    void FrameStarts() {
        if (every_ <= 0) return;
        const double now = CpuSeconds();
        if (last_ >= 0) spent_.push_back(now - last_);
        last_ = now;
        if (int(spent_.size()) < every_) return;
        std::sort(spent_.begin(), spent_.end());
        auto ms_at = [&](double q) {
            return spent_[size_t(q * double(spent_.size() - 1) + 0.5)] * 1000;
        };
        char line[160];
        std::snprintf(line, sizeof line,
                      "frame stats: %zu frames, CPU ms per frame median %.2f, 90th percentile %.2f",
                      spent_.size(), ms_at(0.5), ms_at(0.9));
        engine::Debug::Log(line);
        spent_.clear();
    }

  private:
    static double CpuSeconds() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }

    int every_;
    double last_ = -1;
    std::vector<double> spent_;
};

// What each frame shows: the game, one scene file running in its world, or the fixed demo
// frame.
class Shown {
  public:
    // False (logged) when the scene file does not exist.
    bool Open(const Options& o, bool window) {
        if (o.scene.empty() && !o.demo) {
            GameSessionOptions game;
            game.save = o.save;
            game.skip_tutorial = o.skip_tutorial;
            game.window = window;
            session_ = std::make_unique<GameSession>(game);
            taps_left_ = o.taps;
            dialog_ = o.dialog;
            presses_ = o.presses;
            // Counted runs step a fixed thirtieth of a second, so N frames always show the same.
            fixed_step_ = o.frames > 0;
            return true;
        }
        const std::string& scene = o.scene;
        if (scene.empty()) return true;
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
        world_->LoadScene(scene);
        engine::Debug::Log("scene " + scene);
        return true;
    }

    void Frame(double dt, const std::vector<engine::sdl::InputEvent>& input,
               engine::DrawList& out) {
        if (session_) {
            GameFrame(dt, input, out);
            return;
        }
        if (!world_) {
            static const engine::DrawList demo = gorvath_app::DemoFrame();
            out = demo;
            return;
        }
        for (const auto& event : input) {
            if (const auto* f = std::get_if<engine::sdl::FocusInput>(&event)) {
                if (GameManager::intance) GameManager::intance->OnApplicationFocus(f->focused);
            }
        }
        Feed(world_->input(), input);
        world_->Frame(dt);
        world_->CollectDrawList(out);
    }

    // The window is closing or the counted run is over.
    void Quit() {
        if (session_) session_->Quit();
        if (world_ && GameManager::intance) GameManager::intance->OnQuit();
    }

  private:
    void GameFrame(double dt, const std::vector<engine::sdl::InputEvent>& input,
                   engine::DrawList& out) {
        for (const auto& event : input) {
            if (const auto* f = std::get_if<engine::sdl::FocusInput>(&event))
                session_->Focus(f->focused);
        }
        Feed(session_->world().input(), input);
        // Scripted taps, one every few frames, for screenshots and counted runs.
        if (taps_left_ > 0 && ++frames_since_tap_ >= 6 && session_->TapCrystal()) {
            --taps_left_;
            frames_since_tap_ = 0;
        }
        // A few frames after the game is up, so its texts are in the player's language.
        if (!dialog_.empty() && session_->interactive() && ++frames_since_up_ == 3) {
            if (!PreviewDialog(dialog_)) engine::Debug::LogWarning("no dialog " + dialog_);
        }
        if (next_press_ < presses_.size() && ++frames_since_press_ >= 6 &&
            session_->interactive()) {
            TapNamed(presses_[next_press_++]);
            frames_since_press_ = 0;
        }
        session_->Frame(fixed_step_ ? engine::World::kStepSeconds : dt);
        session_->world().CollectDrawList(out);
        if (!reported_start_ && session_->secondsToInteractive()) {
            reported_start_ = true;
            engine::Debug::Log(
                "first interactive frame after " +
                std::to_string(std::lround(*session_->secondsToInteractive() * 1000)) + " ms");
        }
    }

    static engine::GameObject* ShownNamed(engine::GameObject& root, std::string_view name) {
        for (size_t i = 0; i < root.childCount(); ++i) {
            engine::GameObject* c = root.GetChild(i);
            if (!c->activeInHierarchy()) continue;
            if (c->name() == name) return c;
            if (engine::GameObject* found = ShownNamed(*c, name)) return found;
        }
        return nullptr;
    }

    // A finger on the middle of the first shown object of that name under the canvas.
    void TapNamed(const std::string& name) {
        engine::World& w = session_->world();
        engine::GameObject* canvas = w.Find("Canvas");
        engine::GameObject* o = canvas ? ShownNamed(*canvas, name) : nullptr;
        if (!o) {
            engine::Debug::LogWarning("--press: nothing shown is named " + name);
            return;
        }
        const engine::RectF r = o->placement().DrawRect();
        w.input().Press(r.x + r.w / 2, r.y + r.h / 2);
        w.input().Release(r.x + r.w / 2, r.y + r.h / 2);
    }

    static void Feed(engine::InputState& in, const std::vector<engine::sdl::InputEvent>& input) {
        for (const auto& event : input) {
            if (const auto* p = std::get_if<engine::sdl::PointerInput>(&event)) {
                using Phase = engine::sdl::PointerInput::Phase;
                if (p->phase == Phase::Down) in.Press(p->x, p->y, p->touch);
                if (p->phase == Phase::Move) in.Move(p->x, p->y, p->touch);
                if (p->phase == Phase::Up) in.Release(p->x, p->y, p->touch);
            } else if (const auto* w = std::get_if<engine::sdl::PinchInput>(&event)) {
                in.Wheel(w->delta);
            }
        }
    }

    std::unique_ptr<engine::World> world_;
    std::unique_ptr<GameSession> session_;
    bool reported_start_ = false;
    int taps_left_ = 0;
    int frames_since_tap_ = 0;
    std::string dialog_;
    int frames_since_up_ = 0;
    std::vector<std::string> presses_;
    size_t next_press_ = 0;
    int frames_since_press_ = 0;
    bool fixed_step_ = false;
};

}  // namespace

// Only warnings and errors: a simulated day logs every purchase the bot makes.
class WarningSink : public engine::LogSink {
  public:
    void Write(engine::LogLevel level, std::string_view message) override {
        if (level != engine::LogLevel::Log) inner_.Write(level, message);
    }

  private:
    engine::StderrSink inner_;
};

int Simulate(const Options& o) {
    engine::Debug::AddSink(std::make_shared<WarningSink>());
    engine::SetAssetsRoot(o.assets);
    SimOptions options;
    options.seconds = o.simulate;
    options.bot = o.bot;
    options.seed = o.seed;
    options.gift = o.gift;
    SimReport report;
    {
        Simulator sim(options);
        report = sim.Run();
    }
    std::fputs(FormatSimReport(report).c_str(), stdout);
    if (!o.report.empty()) {
        std::ofstream out(o.report);
        out << SimReportJson(report);
        if (!out) {
            std::fprintf(stderr, "gorvath: cannot write %s\n", o.report.string().c_str());
            return 1;
        }
    }
    return 0;
}

int main(int argc, char** argv) {
    auto parsed = Parse(argc, argv);
    if (!parsed) return 2;
    Options o = *parsed;
    if (o.simulate > 0) return Simulate(o);
    if (o.save.empty()) o.save = DefaultSave();
    StartLog(o.save);
    engine::SetAssetsRoot(o.assets);
    InstallSpriteSizes();
    Shown shown;

    if (o.headless) {
        auto audio = OpenAudio(true);
        SetAudioBackend(audio.get());
        if (!shown.Open(o, false)) return 1;
        engine::NullRenderBackend renderer;
        engine::DrawList list;
        const int frames = o.frames > 0 ? o.frames : 3;
        for (int i = 0; i < frames; ++i) {
            list.commands.clear();
            shown.Frame(engine::World::kStepSeconds, {}, list);
            renderer.Render(list);
        }
        shown.Quit();
        engine::Debug::Log("headless run: " + std::to_string(frames) + " frames");
        shown = Shown();
        SetAudioBackend(nullptr);
        return 0;
    }

    // Screenshots and counted runs are for tests and tools: the software renderer is the
    // cheapest there unless the environment asks for another.
    if (!o.screenshot.empty() || o.frames > 0) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    engine::sdl::DesktopOptions desktop;
    desktop.window_w = o.window_w;
    desktop.window_h = o.window_h;
    desktop.frames = o.frames > 0 ? o.frames : (o.screenshot.empty() ? 0 : 3);
    desktop.screenshot = o.screenshot;
    auto window = engine::sdl::DesktopWindow::Open(desktop);
    MyDepthOfField::SetScreenEffectsSupported(true);
    if (!window) return 1;
    auto audio = OpenAudio(false);
    SetAudioBackend(audio.get());
    if (!shown.Open(o, true)) return 1;
    // Sharing and the store link on the desktop: the clipboard and the system's link handler.
    PlatformHost::Get().copyToClipboard = [](std::string_view text) {
        SDL_SetClipboardText(std::string(text).c_str());
    };
    PlatformHost::Get().openUrl = [](std::string_view url) {
        if (SDL_OpenURL(std::string(url).c_str()) != 0)
            engine::Debug::LogWarning("cannot open " + std::string(url) + ": " + SDL_GetError());
    };
    FrameStats stats(o.frame_stats);
    const int rc =
        window->Run([&shown, &stats](double dt, const std::vector<engine::sdl::InputEvent>& input,
                                     engine::DrawList& out) {
            stats.FrameStarts();
            shown.Frame(dt, input, out);
        });
    shown.Quit();
    shown = Shown();
    SetAudioBackend(nullptr);
    audio.reset();
    window.reset();
    return rc;
}
