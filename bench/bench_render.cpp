// What a frame of the real game costs on a plain CPU: the main screen of a fresh game (the
// tutorial done, the day's login reward taken) played frame by frame and drawn by the SDL software
// renderer in the window's pixel format (under Xvfb in CI). Each benchmark replays 300 frames and
// reports the CPU time per frame (game, draw list and drawing) as median and 90th percentile:
//   - the main screen with the Mecha turning by itself;
//   - the same with the Mecha still;
//   - the part list of the first upgrade tab scrolled up and down;
//   - a headless frame: the game alone, nothing drawn.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "bench/window_target.h"
#include "engine/asset_paths.h"
#include "engine/log.h"
#include "engine/sdl/sdl_render_backend.h"
#include "engine/ui.h"
#include "screens/game_session.h"
#include "screens/rotation.h"

namespace {

constexpr int kFrames = 300;
constexpr const char* kPartList = "Canvas/Bot/MainScreen/BotPanel/Scroll View";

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
        const engine::RectF r = o->placement().DrawRect();
        session.world().input().Press(r.x + r.w / 2, r.y + r.h / 2);
        session.world().input().Release(r.x + r.w / 2, r.y + r.h / 2);
        session.Frame(engine::World::kStepSeconds);
    }
};

// Frame `i` of the replay happens in `step`, then the frame is drawn (unless `draw` is off).
void Replay(benchmark::State& state, const std::function<void(MainScreen&, int)>& step, bool draw) {
    MainScreen game;
    if (!game.Up() || !game.session.world().Find(kPartList)) {
        state.SkipWithError("the game did not come up on its main screen with its part list");
        return;
    }
    gorvath_bench::WindowTarget target;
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
    for (int i = 0; i < 30; ++i) frame(-1);  // every text and sprite made once
    std::vector<double> ms;
    double drawn = 0;
    const uint64_t pictures_before = backend ? backend->counters().triangle_pictures_drawn : 0;
    for (auto _ : state) {
        ms.clear();
        for (int i = 0; i < kFrames; ++i) {
            const double t0 = CpuSeconds();
            frame(i);
            ms.push_back((CpuSeconds() - t0) * 1000);
            if (backend) drawn += double(backend->lastDrawnPixels()) / (540.0 * 960.0);
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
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

void BM_HeadlessFrame(benchmark::State& state) {
    Replay(state, NoStep, false);
}

// Each replay three ways: invalidated areas with the Mecha's own picture, with SDL's triangles,
// and whole frames.
void DrawingWays(benchmark::internal::Benchmark* b) {
    b->ArgNames({"partial", "own"})
        ->Args({1, 1})
        ->Args({1, 0})
        ->Args({0, 1})
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_MainScreenMechaTurning)->Apply(DrawingWays);
BENCHMARK(BM_MainScreenMechaStill)->Apply(DrawingWays);
BENCHMARK(BM_UpgradeListScrolling)->Apply(DrawingWays);
BENCHMARK(BM_HeadlessFrame)->Args({1, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
