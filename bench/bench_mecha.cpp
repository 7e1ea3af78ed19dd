// The 3D Mecha: DrawModel of each of the five Mechas as the main screen frames them, fully
// built and half built (solid parts, holograms and their outlines), and the draw list of the
// whole main screen with the Mecha turning, from a headless game session. Medians of nine
// repetitions.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/asset_paths.h"
#include "engine/log.h"
#include "engine/model_view.h"
#include "screens/game_session.h"

namespace {

constexpr const char* kMechaArea = "Canvas/Bot/MainScreen/MechaView";

// Mecha `n` as the main screen shows it, every part built `unbuilt` of the way to a hologram.
struct Framed {
    engine::Model model;
    std::vector<std::shared_ptr<engine::Material>> parts;
    engine::CameraPose pose;
    engine::RectF rect{0, 330, 1080, 830};
    float scale = 1;

    Framed(int n, float unbuilt) {
        engine::SetAssetsRoot(GORVATH_ASSETS_DIR);
        model = *engine::LoadModel("Models/Mecha" + std::to_string(n));
        const engine::Bounds b = engine::MeshBounds(model.root);
        scale = 4.15f / (b.max.y - b.min.y);
        pose.position = {0, 2.25f, 8.4f};
        pose.target = {0, 1.9f, 0};
        std::vector<engine::ModelNode*> slots = model.SlotNodes();
        for (size_t i = 0; i < slots.size(); ++i) {
            auto m = std::make_shared<engine::Material>();
            m->SetFloat("Vector1_69171069", (i % 3 == 0) ? unbuilt : 0.f);
            parts.push_back(m);
            if (slots[i]) slots[i]->material = m;
        }
    }
};

void BM_DrawModel(benchmark::State& state) {
    Framed f(int(state.range(0)), float(state.range(1)) / 100);
    const engine::Projector projector(f.pose, f.rect);
    const engine::ShadeSettings shade;
    engine::DrawTriangles out;
    float turn = 0;
    for (auto _ : state) {
        out.vertices.clear();
        const engine::Affine root = engine::Affine::Rotation({0, 1, 0}, turn) *
                                    engine::Affine::Scale({f.scale, f.scale, f.scale});
        engine::DrawModel(f.model, root, projector, shade, out);
        benchmark::DoNotOptimize(out.vertices.data());
        turn += 1.7f;
    }
    state.counters["triangles"] = double(out.vertices.size() / 3);
}
BENCHMARK(BM_DrawModel)
    ->ArgNames({"mecha", "unbuilt%"})
    ->ArgsProduct({{1, 2, 3, 4, 5}, {0, 50}})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The main screen of a fresh game, the tutorial done, with the Mecha turning by itself.
void BM_MainScreenCollectDrawList(benchmark::State& state) {
    engine::SetAssetsRoot(GORVATH_ASSETS_DIR);
    engine::ScopedLogCapture quiet;
    GameSessionOptions options;
    options.skip_tutorial = true;
    options.write_events = false;
    options.seed = 7;
    GameSession session(options);
    for (int i = 0; i < 200 && !session.interactive(); ++i)
        session.Frame(engine::World::kStepSeconds);
    for (int i = 0; i < 30; ++i) session.Frame(engine::World::kStepSeconds);
    if (!session.world().Find(kMechaArea)) {
        state.SkipWithError("no Mecha area in the game scene");
        return;
    }
    engine::DrawList list;
    for (auto _ : state) {
        state.PauseTiming();
        session.world().Advance(engine::World::kStepSeconds);
        list.commands.clear();
        state.ResumeTiming();
        session.world().CollectDrawList(list);
        benchmark::DoNotOptimize(list.commands.data());
    }
    state.counters["commands"] = double(list.commands.size());
}
BENCHMARK(BM_MainScreenCollectDrawList)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
