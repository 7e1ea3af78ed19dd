// What a frame of the real game costs on a plain CPU: the main screen of a fresh game (the
// tutorial done, the day's login reward taken) played frame by frame and drawn by the SDL software
// renderer in the window's pixel format (under Xvfb in CI), at the default window (540 x 960) and
// at a phone's size (1080 x 1920). Each benchmark replays 300 frames and reports the CPU time per
// frame (game, draw list and drawing) as median and 90th percentile:
//   - the floor: what any frame of a window this size costs at the least (clear, copy one
//     texture of the whole window, present); the others report their median as `x_floor`,
//     times the floor measured at the same size in the same run, which holds across machines;
//   - the main screen with the Mecha turning by itself;
//   - the same with the Mecha still;
//   - the daily-task panel and the shop open over it;
//   - the part list of the first upgrade tab scrolled up and down;
//   - a headless frame: the game alone, nothing drawn.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "bench/window_target.h"
#include "engine/asset_paths.h"
#include "engine/log.h"
#include "engine/sdl/sdl_render_backend.h"
#include "engine/ui.h"
#include "screens/game_session.h"
#include "screens/rotation.h"

namespace {

// GORVATH_BENCH_FRAMES replays more frames, for a profiler to see mostly the measured ones.
const int kFrames = [] {
    const char* n = std::getenv("GORVATH_BENCH_FRAMES");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 300;
}();
constexpr const char* kPartList = "Canvas/Bot/MainScreen/BotPanel/Scroll View";

// The floor's median per window width, for the ratios of the benchmarks after it.
std::map<int, double> floor_ms;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A fresh game with the tutorial done, up and on its main screen.
struct MainScreen {
    engine::ScopedLogCapture quiet;
    GameSession session{[] {
        engine::SetAssetsRoot(GORVATH_ASSETS_DIR);
        GameSessionOptions options;
        options.skip_tutorial = true;
        options.write_events = false;
        options.seed = 7;
        return options;
    }()};

    bool Up() {
        for (int i = 0; i < 300 && !session.interactive(); ++i)
            session.Frame(engine::World::kStepSeconds);
        for (int i = 0; i < 60; ++i) session.Frame(engine::World::kStepSeconds);
        // The day's login reward covers the main screen until taken.
        for (const char* button : {"Canvas/Mid/DailyPrice/BK/Normal_Button",
                                   "Canvas/Top/AwardPanel/Kuang/Comfirm_Button"}) {
            Tap(button);
            for (int i = 0; i < 30; ++i) session.Frame(engine::World::kStepSeconds);
        }
        for (int i = 0; i < 120; ++i) session.Frame(engine::World::kStepSeconds);
        const engine::GameObject* daily = session.world().Find("Canvas/Mid/DailyPrice");
        return session.interactive() && !(daily && daily->activeInHierarchy());
    }

    // A finger down and up on the middle of the object at `path`.
    void Tap(const char* path) {
        engine::GameObject* o = session.world().Find(path);
        if (!o || !o->activeInHierarchy()) return;
        Press(*o);
        session.Frame(engine::World::kStepSeconds);
    }
    void Press(const engine::GameObject& o) {
        const engine::RectF r = o.placement().DrawRect();
        session.world().input().Press(r.x + r.w / 2, r.y + r.h / 2);
        session.world().input().Release(r.x + r.w / 2, r.y + r.h / 2);
    }
};

std::vector<double> Medians(std::vector<double>& ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() * 9 / 10]};
}

// Clears, copies one texture of the whole window and presents: what the game's own frame
// does at the least (it keeps its frame in such a texture).
void BM_Floor(benchmark::State& state) {
    const int w = int(state.range(0)), h = w * 16 / 9;
    gorvath_bench::WindowTarget target(w, h);
    if (!target.renderer()) {
        state.SkipWithError("no software renderer");
        return;
    }
    SDL_Renderer* r = target.renderer();
    SDL_RenderSetLogicalSize(r, 0, 0);
    SDL_Texture* frame =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    std::vector<Uint32> pixels(size_t(w) * size_t(h));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | Uint32(i * 2654435761u);
    SDL_UpdateTexture(frame, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
    auto draw = [&] {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderCopy(r, frame, nullptr, nullptr);
        SDL_RenderPresent(r);
    };
    for (int i = 0; i < 30; ++i) draw();
    std::vector<double> ms;
    for (auto _ : state) {
        ms.clear();
        for (int i = 0; i < kFrames; ++i) {
            const double t0 = CpuSeconds();
            draw();
            ms.push_back((CpuSeconds() - t0) * 1000);
        }
    }
    SDL_DestroyTexture(frame);
    const auto m = Medians(ms);
    floor_ms[w] = m[0];
    state.counters["median_ms"] = m[0];
    state.counters["p90_ms"] = m[1];
    state.SetLabel(target.label());
}

// Frame `i` of the replay happens in `step` (-1 for the frames before the measured ones), then
// the frame is drawn (unless `draw` is off). Arguments: partial, own, window width.
void Replay(benchmark::State& state, const std::function<void(MainScreen&, int)>& step, bool draw,
            int warm_frames = 30) {
    MainScreen game;
    if (!game.Up() || !game.session.world().Find(kPartList)) {
        state.SkipWithError("the game did not come up on its main screen with its part list");
        return;
    }
    const int width = state.range(2) > 0 ? int(state.range(2)) : 540;
    gorvath_bench::WindowTarget target(width, width * 16 / 9);
    if (draw && !target.renderer()) {
        state.SkipWithError("no software renderer");
        return;
    }
    std::unique_ptr<engine::sdl::SdlRenderBackend> backend;
    if (draw) backend = std::make_unique<engine::sdl::SdlRenderBackend>(target.renderer());
    // partial:0 draws every frame whole, own:0 leaves the triangles to SDL, for comparison.
    if (backend && state.range(0) == 0) backend->SetPartialRedraw(false);
    if (backend && state.range(1) == 0) backend->SetOwnTriangles(false);
    engine::DrawList list;
    auto frame = [&](int i) {
        step(game, i);
        game.session.Frame(engine::World::kStepSeconds);
        if (!backend) return;
        game.session.world().CollectDrawList(list);
        backend->Render(list);
    };
    for (int i = 0; i < warm_frames; ++i) frame(-1);  // every text and sprite made once
    std::vector<double> ms;
    double drawn = 0;
    const uint64_t pictures_before = backend ? backend->counters().triangle_pictures_drawn : 0;
    for (auto _ : state) {
        ms.clear();
        for (int i = 0; i < kFrames; ++i) {
            const double t0 = CpuSeconds();
            frame(i);
            ms.push_back((CpuSeconds() - t0) * 1000);
            if (backend)
                drawn += double(backend->lastDrawnPixels()) / (double(target.w()) * target.h());
        }
    }
    const auto m = Medians(ms);
    state.counters["median_ms"] = m[0];
    state.counters["p90_ms"] = m[1];
    if (backend && floor_ms.count(width)) state.counters["x_floor"] = m[0] / floor_ms[width];
    // The share of the canvas drawn again per frame, on average.
    if (backend) state.counters["redrawn"] = drawn / kFrames;
    // How often the Mecha's triangles were drawn again rather than their picture reused.
    if (backend) {
        state.counters["mecha_drawn"] =
            double(backend->counters().triangle_pictures_drawn - pictures_before) / kFrames;
    }
    if (backend) state.SetLabel(target.label());
}

void NoStep(MainScreen&, int) {}

void BM_MainScreenMechaTurning(benchmark::State& state) {
    Replay(state, NoStep, true);
}

void BM_MainScreenMechaStill(benchmark::State& state) {
    Replay(
        state,
        [](MainScreen& game, int i) {
            if (i != -1) return;
            if (engine::GameObject* canvas = game.session.world().Find("Canvas")) {
                for (Rotation* r : canvas->GetComponentsInChildren<Rotation>(true))
                    r->isrotation = false;
            }
        },
        true);
}

// The part list scrolled from its top to its bottom in 40 frames and back, as a drag moves it.
void BM_UpgradeListScrolling(benchmark::State& state) {
    Replay(
        state,
        [](MainScreen& game, int i) {
            if (i < 0) return;
            engine::GameObject* list = game.session.world().Find(kPartList);
            auto* scroll = list ? list->GetComponent<engine::ScrollRect>() : nullptr;
            if (!scroll) return;
            const int phase = i % 80;
            const float t = float(phase <= 40 ? phase : 80 - phase) / 40.f;
            scroll->set_verticalNormalizedPosition(1 - t);
        },
        true);
}

// A feature panel opened from the main screen by its button, and left open.
void PanelOpen(benchmark::State& state, const char* button, const char* panel) {
    bool pressed = false, shown = false;
    Replay(
        state,
        [&](MainScreen& game, int i) {
            if (i == 0) {
                const engine::GameObject* p = game.session.world().Find(panel);
                shown = p && p->activeInHierarchy();
            }
            if (i != -1 || pressed) return;
            engine::GameObject* canvas = game.session.world().Find("Canvas");
            if (engine::GameObject* b = canvas ? canvas->FindShown(button) : nullptr) {
                game.Press(*b);
                pressed = true;
            }
        },
        true, 120);
    if (!shown) state.SkipWithError((std::string(panel) + " did not open").c_str());
}

void BM_DailyTaskPanelOpen(benchmark::State& state) {
    PanelOpen(state, "button_Left1", "Canvas/Mid/DailyTask");
}

void BM_ShopOpen(benchmark::State& state) {
    PanelOpen(state, "Store_Button", "Canvas/Mid/StorePanel");
}

void BM_HeadlessFrame(benchmark::State& state) {
    Replay(state, NoStep, false);
}

// Each replay at both sizes, and at the default size two more ways: with SDL's triangles and
// as whole frames.
void DrawingWays(benchmark::internal::Benchmark* b) {
    b->ArgNames({"partial", "own", "w"})
        ->Args({1, 1, 540})
        ->Args({1, 1, 1080})
        ->Args({1, 0, 540})
        ->Args({0, 1, 540})
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

void BothSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"partial", "own", "w"})
        ->Args({1, 1, 540})
        ->Args({1, 1, 1080})
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

// The floor first: the replays after it report their ratio to it.
BENCHMARK(BM_Floor)->ArgName("w")->Arg(540)->Arg(1080)->Iterations(1)->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_MainScreenMechaTurning)->Apply(DrawingWays);
BENCHMARK(BM_MainScreenMechaStill)->Apply(DrawingWays);
BENCHMARK(BM_DailyTaskPanelOpen)->Apply(BothSizes);
BENCHMARK(BM_ShopOpen)->Apply(BothSizes);
BENCHMARK(BM_UpgradeListScrolling)->Apply(DrawingWays);
BENCHMARK(BM_HeadlessFrame)->Args({1, 1, 0})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
