// Cost of drawing a typical screen on the desktop (software renderer, under Xvfb in CI):
// a steady frame must stay cheap and make no textures; a frame where the energy counter
// changes pays for that one text only.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/asset_paths.h"
#include "engine/sdl/sdl_render_backend.h"

namespace {

using engine::Color;
using engine::DrawImage;
using engine::DrawList;
using engine::DrawText;
using engine::RectF;
using engine::TextAlign;

// The main screen with its part list open: 50 images and 30 texts, English and Chinese.
DrawList TypicalScreen() {
    DrawList list;
    auto image = [&](RectF r, const char* sprite) {
        DrawImage img;
        img.rect = r;
        img.sprite = sprite;
        list.commands.emplace_back(img);
    };
    auto text = [&](RectF r, std::string s, const char* font, int size, TextAlign align) {
        DrawText t;
        t.rect = r;
        t.text = std::move(s);
        t.font = font;
        t.size = size;
        t.align = align;
        list.commands.emplace_back(t);
    };
    image({0, 0, 1080, 1920}, "Sprites/UI/background");
    image({0, 0, 1080, 180}, "Sprites/UI/panel_bg");
    image({30, 40, 100, 100}, "Sprites/UI/energy");
    image({900, 40, 120, 100}, "Sprites/UI/button_round");
    text({150, 30, 500, 70}, "1.25aa", "Arial", 60, TextAlign::MiddleLeft);
    text({150, 100, 500, 50}, "+3.5ab/秒", "DroidSansChinese", 36, TextAlign::MiddleLeft);
    const char* menu[] = {"menu_daily",     "menu_tasks",    "menu_shop",
                          "menu_luckydraw", "menu_settings", "menu_revolution"};
    for (int i = 0; i < 6; ++i) {
        image({960, 220 + 130.f * float(i), 100, 100},
              (std::string("Sprites/UI/") + menu[i]).c_str());
    }
    image({340, 300, 400, 400}, "Sprites/UI/crystal_glow");
    image({390, 350, 300, 300}, "Sprites/UI/crystal");
    text({240, 720, 600, 60}, "机甲2号已解锁", "DroidSansChinese", 44, TextAlign::MiddleCenter);
    image({0, 820, 1080, 1100}, "Sprites/UI/panel_frame");
    for (int i = 0; i < 8; ++i) {
        const float y = 860 + 130.f * float(i);
        image({20, y, 1040, 120}, "Sprites/UI/panel_bg");
        image({40, y + 10, 100, 100}, "Sprites/PartIcons/weapon_1");
        image({760, y + 20, 280, 80}, i % 3 ? "Sprites/UI/button" : "Sprites/UI/button_gray");
        image({160, y + 90, 400, 20}, "Sprites/UI/bar_back");
        DrawImage fill;
        fill.rect = {160, y + 90, 400, 20};
        fill.sprite = "Sprites/UI/bar_fill";
        fill.fill = engine::FillMethod::Horizontal;
        fill.fill_amount = 0.1f * float(i + 1);
        list.commands.emplace_back(fill);
        text({160, y + 5, 560, 45},
             i % 2 ? "Plasma cannon " + std::to_string(i + 1) : "等离子炮 " + std::to_string(i + 1),
             i % 2 ? "Arial" : "DroidSansChinese", 34, TextAlign::MiddleLeft);
        text({160, y + 48, 560, 40},
             "Lv." + std::to_string(10 * i + 3) + "  <color=yellow>+" + std::to_string(i + 2) +
                 ".5K</color>/s",
             "Arial", 28, TextAlign::MiddleLeft);
        text({760, y + 20, 280, 80}, std::to_string(120 * (i + 1)) + ".4M", "Arial", 32,
             TextAlign::MiddleCenter);
    }
    for (int i = 0; i < 2; ++i) image({100 + 200.f * float(i), 1850, 60, 60}, "Sprites/UI/gem");
    int texts = 0;
    for (const auto& c : list.commands) texts += std::holds_alternative<DrawText>(c);
    for (int i = texts; i < 30; ++i) {
        text({40, 760 + 2.f * float(i), 200, 30}, "科技革新获得次数:" + std::to_string(i), "Arial",
             22, TextAlign::UpperLeft);
    }
    return list;
}

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    Window() {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        // Present straight from the software frame, not through a GL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        window = SDL_CreateWindow("bench", 0, 0, 540, 960, SDL_WINDOW_HIDDEN);
        if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    ~Window() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
};

Window& TheWindow() {
    static Window w;
    return w;
}

enum class Frame { Empty, Steady, ChangingEnergy };

void Run(benchmark::State& state, Frame kind) {
    const bool change_energy = kind == Frame::ChangingEnergy;
    engine::SetAssetsRoot(GORVATH_ASSETS_DIR);
    if (!TheWindow().renderer) {
        state.SkipWithError("no DISPLAY: run under xvfb-run");
        return;
    }
    engine::sdl::SdlRenderBackend backend(TheWindow().renderer);
    DrawList list = TypicalScreen();
    if (kind == Frame::Empty) list.commands.resize(5);  // backdrop, top bar and the energy text
    backend.Render(list);  // warm: first rasterisation of every text and sprite
    auto& energy = std::get<DrawText>(list.commands[4]);
    const auto before = backend.counters();
    uint64_t n = 0;
    for (auto _ : state) {
        if (change_energy) energy.text = std::to_string(1000 + n % 1000) + ".5aa";
        backend.Render(list);
        ++n;
    }
    const auto after = backend.counters();
    state.counters["textures_per_frame"] =
        double(after.textures_created - before.textures_created) / double(n);
    state.counters["glyph_renders_per_frame"] =
        double(after.glyph_renders - before.glyph_renders) / double(n);
}

// The floor: clearing, a full-screen backdrop, one text and presenting.
void BM_BackdropOnlyFrame(benchmark::State& state) {
    Run(state, Frame::Empty);
}
void BM_SteadyFrame(benchmark::State& state) {
    Run(state, Frame::Steady);
}
void BM_FrameWithChangingEnergy(benchmark::State& state) {
    Run(state, Frame::ChangingEnergy);
}

BENCHMARK(BM_BackdropOnlyFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_FrameWithChangingEnergy)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
