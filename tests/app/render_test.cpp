// The SDL backends in process: a hidden software-rendered window, frames drawn and read back.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/demo_frame.h"
#include "engine/asset_paths.h"
#include "engine/log.h"
#include "engine/sdl/font_manager.h"
#include "engine/sdl/sdl_render_backend.h"
#include "engine/sdl/text_renderer.h"
#include "tests/app/png_probe.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::DrawImage;
using engine::DrawList;
using engine::DrawText;
using engine::RectF;
using gorvath_test::PngProbe;
using gorvath_test::Rgb;

const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};

DrawImage Box(RectF r, Color c) {
    DrawImage img;
    img.rect = r;
    img.color = c;
    return img;
}

DrawList Black() {
    DrawList list;
    list.clear = Color{0, 0, 0, 1};
    return list;
}

class SdlRender : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        // Present straight from the software frame, not through a GL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        window_ = SDL_CreateWindow("test", 0, 0, 540, 960, SDL_WINDOW_HIDDEN);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        engine::SetAssetsRoot(GORVATH_ASSETS_DIR);
    }
    static void TearDownTestSuite() {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        renderer_ = nullptr;
        window_ = nullptr;
    }
    void SetUp() override {
        if (!renderer_) GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";
        backend_ = std::make_unique<engine::sdl::SdlRenderBackend>(renderer_);
    }
    void TearDown() override { backend_.reset(); }

    // Renders `list` and reads the frame back as the player would see it (540 x 960).
    PngProbe Shot(const DrawList& list) {
        backend_->Render(list);
        // One file per test: ctest runs tests side by side.
        const fs::path png =
            fs::path(GORVATH_BINARY_DIR) / "test_app_out" /
            (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png");
        fs::create_directories(png.parent_path());
        EXPECT_TRUE(backend_->SaveScreenshot(png));
        return PngProbe(png);
    }

    static SDL_Window* window_;
    static SDL_Renderer* renderer_;
    std::unique_ptr<engine::sdl::SdlRenderBackend> backend_;
};
SDL_Window* SdlRender::window_ = nullptr;
SDL_Renderer* SdlRender::renderer_ = nullptr;

TEST_F(SdlRender, SteadyFrameRendersNoGlyphsAndMakesNoTextures) {
    DrawList demo = gorvath_app::DemoFrame();
    backend_->Render(demo);
    const auto first = backend_->counters();
    EXPECT_GT(first.glyph_renders, 0u);
    EXPECT_GT(first.textures_created, 0u);
    backend_->Render(demo);
    backend_->Render(demo);
    EXPECT_EQ(backend_->counters().textures_created, first.textures_created);
    EXPECT_EQ(backend_->counters().glyph_renders, first.glyph_renders);

    // A fading panel changes only alpha: still nothing new.
    for (auto& cmd : demo.commands) {
        if (auto* t = std::get_if<DrawText>(&cmd)) t->color.a = 0.4f;
    }
    backend_->Render(demo);
    EXPECT_EQ(backend_->counters().textures_created, first.textures_created);

    // One changed text costs one texture.
    for (auto& cmd : demo.commands) {
        if (auto* t = std::get_if<DrawText>(&cmd); t && t->text == "60%") t->text = "61%";
    }
    backend_->Render(demo);
    EXPECT_EQ(backend_->counters().textures_created, first.textures_created + 1);
}

TEST_F(SdlRender, NestedClipsIntersectAndPopRestores) {
    DrawList list = Black();
    list.commands.emplace_back(engine::PushClip{{0, 0, 600, 600}});
    list.commands.emplace_back(engine::PushClip{{300, 300, 600, 600}});
    list.commands.emplace_back(Box({0, 0, 1080, 1920}, kRed));
    list.commands.emplace_back(engine::PopClip{});
    list.commands.emplace_back(Box({0, 700, 1080, 100}, kGreen));  // only the outer clip
    list.commands.emplace_back(engine::PopClip{});
    list.commands.emplace_back(Box({0, 1800, 1080, 120}, kGreen));  // no clip
    engine::ScopedLogCapture log;
    list.commands.emplace_back(engine::PopClip{});  // one too many: ignored
    const PngProbe shot = Shot(list);
    ASSERT_TRUE(shot.ok());
    struct Probe {
        int x, y;  // logical
        Rgb want;
    };
    const Probe probes[] = {
        {450, 450, {255, 0, 0}},  // inside both
        {150, 150, {0, 0, 0}},    // inside the outer only
        {700, 450, {0, 0, 0}},    // inside the inner only
        {300, 750, {0, 0, 0}},    // below the outer clip
        {300, 1850, {0, 255, 0}},
    };
    for (const auto& p : probes) {
        EXPECT_EQ(shot.CountNear(p.x / 2, p.y / 2, p.x / 2 + 1, p.y / 2 + 1, p.want, 8), 1)
            << p.x << "," << p.y;
    }
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "PopClip"));
}

TEST_F(SdlRender, FillsAndRotationLandOnTheRightPixels) {
    DrawList list = Black();
    DrawImage ring = Box({0, 0, 400, 400}, kRed);  // a quarter, clockwise from the top
    ring.fill = engine::FillMethod::Radial360;
    ring.fill_origin = 2;
    ring.fill_amount = 0.25f;
    list.commands.emplace_back(ring);
    DrawImage bar = Box({0, 500, 400, 100}, kGreen);  // 30% from the right
    bar.fill = engine::FillMethod::Horizontal;
    bar.fill_origin = 1;
    bar.fill_amount = 0.3f;
    list.commands.emplace_back(bar);
    DrawImage turned = Box({600, 100, 400, 40}, kRed);  // a quarter turn about its left end
    turned.rotation_deg = 90;
    turned.pivot_x = 600;
    turned.pivot_y = 120;
    list.commands.emplace_back(turned);
    const PngProbe shot = Shot(list);
    ASSERT_TRUE(shot.ok());
    auto at = [&](int x, int y, Rgb c) {
        return shot.CountNear(x / 2, y / 2, x / 2 + 1, y / 2 + 1, c, 8) == 1;
    };
    EXPECT_TRUE(at(300, 100, {255, 0, 0}));  // top right of the ring
    EXPECT_TRUE(at(100, 100, {0, 0, 0}));
    EXPECT_TRUE(at(300, 300, {0, 0, 0}));
    EXPECT_TRUE(at(350, 550, {0, 255, 0}));
    EXPECT_TRUE(at(200, 550, {0, 0, 0}));
    EXPECT_TRUE(at(600, 400, {255, 0, 0}));  // now hanging below the pivot
    EXPECT_TRUE(at(900, 120, {0, 0, 0}));
}

TEST_F(SdlRender, MissingSpriteWarnsOnceAndShowsItsColour) {
    engine::ScopedLogCapture log;
    DrawList list = Black();
    DrawImage img = Box({0, 0, 200, 200}, kGreen);
    img.sprite = "Sprites/UI/no_such_sprite";
    list.commands.emplace_back(img);
    backend_->Render(list);
    const PngProbe shot = Shot(list);
    EXPECT_EQ(log->Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log->Contains("Sprites/UI/no_such_sprite"));
    EXPECT_EQ(shot.CountNear(50, 50, 51, 51, {0, 255, 0}, 8), 1);
}

TEST_F(SdlRender, SpritesAreMadeOncePerDrawnSizeAndDroppedWhenUnused) {
    DrawList list = Black();
    DrawImage img = Box({0, 0, 300, 300}, Color{1, 1, 1, 1});
    img.sprite = "Sprites/UI/crystal";
    list.commands.emplace_back(img);
    list.commands.emplace_back(img);
    backend_->Render(list);
    backend_->Render(list);
    EXPECT_EQ(backend_->counters().sprite_rasterisations, 1u) << "same size, same texture";
    auto& second = std::get<DrawImage>(list.commands[1]);
    second.rect = {0, 0, 200, 200};
    backend_->Render(list);
    EXPECT_EQ(backend_->counters().sprite_rasterisations, 2u);
    second.rect = {0.4f, 0, 300, 300};  // the same output pixels as the first
    backend_->Render(list);
    EXPECT_EQ(backend_->counters().sprite_rasterisations, 2u);

    // The 200 x 200 copy goes after a few seconds unused and is made again when next drawn.
    for (int i = 0; i < 300; ++i) backend_->Render(list);
    second.rect = {0, 0, 200, 200};
    const auto textures = backend_->counters().textures_created;
    backend_->Render(list);
    EXPECT_EQ(backend_->counters().sprite_rasterisations, 3u);
    EXPECT_EQ(backend_->counters().textures_created, textures + 1);
}

class TextLayout : public SdlRender {};

TEST_F(TextLayout, WrapsAtTheRectWidthAndBreaksChineseAnywhere) {
    engine::sdl::FontManager fonts;
    engine::sdl::RenderCounters counters;
    engine::sdl::TextRenderer text(renderer_, fonts, counters);
    struct Case {
        const char* text;
        const char* font;
        bool wrap;
    };
    const Case cases[] = {
        {"Tap the crystal to make energy and spend it on parts", "Arial", true},
        {"点击能量水晶获得能量升级五台巨型机甲的部件", "DroidSansChinese", true},
        {"Energy 能量 x2 加倍 for thirty seconds 三十秒", "Arial", true},
    };
    for (const auto& c : cases) {
        DrawText t;
        t.text = c.text;
        t.font = c.font;
        t.size = 40;
        t.rect = {0, 0, 300, 400};
        const auto& one_line = [&] {
            DrawText u = t;
            u.wrap = false;
            return text.Get(u, 0.5f);
        }();
        const int line_w = one_line.w, line_h = one_line.h;
        const auto& wrapped = text.Get(t, 0.5f);
        EXPECT_GT(line_w, 150) << c.text;
        EXPECT_LE(wrapped.w, 150) << c.text;
        EXPECT_GE(wrapped.h, 2 * line_h) << c.text;
    }
}

TEST(Fonts, EveryCharacterOfMixedTextsHasARealGlyph) {
    engine::sdl::FontManager fonts;
    EXPECT_NE(fonts.FileFor("Arial").find("Liberation"), std::string::npos);
    EXPECT_NE(fonts.FileFor("DroidSansChinese").find("DroidSansFallback"), std::string::npos);
    const std::u32string texts[] = {U"机甲2号已解锁", U"科技革新获得次数:3",
                                    U"Lucky draw 幸运抽奖 x10%"};
    for (const char* name : {"Arial", "DroidSansChinese"}) {
        const auto& chain = fonts.ChainFor(name);
        ASSERT_FALSE(chain.empty()) << name;
        for (const auto& s : texts) {
            for (char32_t cp : s) {
                const std::string& file = fonts.FileWithGlyph(chain, cp, 30);
                TTF_Font* font = fonts.Get(file, 30);
                ASSERT_NE(font, nullptr);
                EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp))
                    << name << ": no glyph for U+" << std::hex << unsigned(cp);
            }
        }
    }
}

}  // namespace
