// The SDL backends in process: a hidden software-rendered window, frames drawn and read back.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/demo_frame.h"
#include "engine/asset_paths.h"
#include "engine/log.h"
#include "engine/material.h"
#include "engine/mesh3d.h"
#include "engine/model_view.h"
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

// Sets the rect and colour alone; the other fields keep their defaults until a test fills in a
// sprite, fill or rotation.
DrawImage Box(RectF r, Color c) {
    DrawImage img;
    img.rect = r;
    img.color = c;
    return img;
}

// Opaque black behind everything, so a pixel no command reached reads back as 0, 0, 0.
DrawList Black() {
    DrawList list;
    list.clear = Color{0, 0, 0, 1};
    return list;
}

// The window and renderer are shared by a whole suite, while each test gets a new backend, so its
// counters and cached textures start afresh. Coordinates in the lists are on a 1080 x 1920 canvas
// and the window is 540 x 960, so the tests halve a canvas position to find its pixel.
class SdlRender : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const char* d = std::getenv("DISPLAY");
        // Leaving early keeps renderer_ null, which is what SetUp looks at to skip the tests
        // rather than fail them.
        if (!d || !*d || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        // Present straight from the software frame, not through a GL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        window_ = SDL_CreateWindow("test", 0, 0, 540, 960, SDL_WINDOW_HIDDEN);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        engine::SetAssetsRoot(GORVATH_ASSETS_DIR);
    }
    // The renderer goes before the window it draws into. The pointers are cleared because
    // TextLayout inherits these statics and runs the same set-up again: if that left early, a
    // stale pointer would pass the check in SetUp.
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
    // The backend was built on the shared renderer, so it has to go before TearDownTestSuite
    // destroys that.
    void TearDown() override { backend_.reset(); }

    // Renders `list` and reads the frame back as the player would see it (540 x 960).
    PngProbe Shot(const DrawList& list) {
        backend_->Render(list);
        // One file per test: ctest runs tests side by side.
        const fs::path png =
            fs::path(GORVATH_BINARY_DIR) / "test_app_out" /
            (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png");
        fs::create_directories(png.parent_path());
        // An ASSERT cannot be used here because the function returns a value, so callers check
        // ok() on the probe before they sample it.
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
    // A copy, as plain auto drops any reference, so the later renders cannot change the numbers
    // they are compared with.
    const auto first = backend_->counters();
    EXPECT_GT(first.glyph_renders, 0u);
    EXPECT_GT(first.textures_created, 0u);
    backend_->Render(demo);
    backend_->Render(demo);
    EXPECT_EQ(backend_->counters().textures_created, first.textures_created);
    EXPECT_EQ(backend_->counters().glyph_renders, first.glyph_renders);

    // A fading panel changes only alpha: still nothing new.
    for (auto& cmd : demo.commands) {
        // Text textures must therefore not depend on alpha: it has to be applied when the texture
        // is drawn, or every step of a fade would make new ones.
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

// The clips cover 0 to 600 and 300 to 900 on both axes, so the red box, though as large as the
// canvas, may only show from 300 to 600. Each pop is then checked by a green box whose visibility
// depends on which clips are still in force.
TEST_F(SdlRender, NestedClipsIntersectAndPopRestores) {
    DrawList list = Black();
    list.commands.emplace_back(engine::PushClip{{0, 0, 600, 600}});
    list.commands.emplace_back(engine::PushClip{{300, 300, 600, 600}});
    list.commands.emplace_back(Box({0, 0, 1080, 1920}, kRed));
    list.commands.emplace_back(engine::PopClip{});
    // This box starts at y 700, below the outer clip's end at 600, so it must leave no pixel. If
    // the first pop had dropped both clips it would show at the (300, 750) probe.
    list.commands.emplace_back(Box({0, 700, 1080, 100}, kGreen));  // only the outer clip
    list.commands.emplace_back(engine::PopClip{});
    list.commands.emplace_back(Box({0, 1800, 1080, 120}, kGreen));  // no clip
    // The capture has to be alive before Shot renders, since the warning about the extra pop comes
    // from drawing the list, not from building it.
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
        // A region of one pixel, so the count is 1 for a match and 0 otherwise: (450, 450) on the
        // canvas reads pixel (225, 225).
        EXPECT_EQ(shot.CountNear(p.x / 2, p.y / 2, p.x / 2 + 1, p.y / 2 + 1, p.want, 8), 1)
            << p.x << "," << p.y;
    }
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "PopClip"));
}

TEST_F(SdlRender, FillsAndRotationLandOnTheRightPixels) {
    DrawList list = Black();
    // The box is centred on (200, 200), so the first clockwise quarter is x 200 to 400, y 0 to
    // 200. The probes at (100, 100) and (300, 300) sit in the quarters on either side of it and
    // catch a wrong origin or direction.
    DrawImage ring = Box({0, 0, 400, 400}, kRed);  // a quarter, clockwise from the top
    ring.fill = engine::FillMethod::Radial360;
    ring.fill_origin = 2;
    ring.fill_amount = 0.25f;
    list.commands.emplace_back(ring);
    // 30% of 400 is 120, so the bar shows from x 280 to 400: 350 is inside it and 200 is not.
    DrawImage bar = Box({0, 500, 400, 100}, kGreen);  // 30% from the right
    bar.fill = engine::FillMethod::Horizontal;
    bar.fill_origin = 1;
    bar.fill_amount = 0.3f;
    list.commands.emplace_back(bar);
    // The pivot is the middle of the left edge. After the turn the bar covers about x 580 to 620
    // and y 120 to 520, so (600, 400) is red and (900, 120), where it lay before, is black.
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

// A sprite is drawn first and then covered by a full-canvas box. The picture alone could not tell
// whether the sprite was skipped or painted over, so the test counts whether it was rasterised at
// all.
TEST_F(SdlRender, AnOpaqueFillOfTheWholeCanvasHidesWhatCameBeforeItFromTheRenderer) {
    struct Case {
        const char* why;
        Color backdrop;
        bool clipped;
        bool hides;
    };
    // The clip in the last case is as large as the canvas, so the picture would be the same either
    // way; a fill between clip commands is still expected not to hide what came before.
    const Case cases[] = {
        {"opaque", kGreen, false, true},
        {"translucent", Color{0, 1, 0, 0.9f}, false, false},
        {"inside a clip", kGreen, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new backend for each case: a crystal cached by an earlier one would leave the
        // rasterisation count at 0 for the wrong reason.
        backend_ = std::make_unique<engine::sdl::SdlRenderBackend>(renderer_);
        DrawList list = Black();
        DrawImage beneath = Box({0, 0, 300, 300}, Color{1, 1, 1, 1});
        beneath.sprite = "Sprites/UI/crystal";
        list.commands.emplace_back(beneath);
        if (c.clipped) list.commands.emplace_back(engine::PushClip{{0, 0, 1080, 1920}});
        list.commands.emplace_back(Box({0, 0, 1080, 1920}, c.backdrop));
        if (c.clipped) list.commands.emplace_back(engine::PopClip{});
        list.commands.emplace_back(Box({500, 900, 100, 100}, kRed));
        const PngProbe shot = Shot(list);
        ASSERT_TRUE(shot.ok());
        EXPECT_EQ(backend_->counters().sprite_rasterisations, c.hides ? 0u : 1u);
        // The red box is centred on (550, 950), pixel (275, 475). It comes after the fill and must
        // survive whatever was dropped before it.
        EXPECT_EQ(shot.CountNear(275, 475, 276, 476, {255, 0, 0}, 8), 1) << "drawn after it";
        if (c.hides) {
            EXPECT_EQ(shot.CountNear(10, 10, 11, 11, {0, 255, 0}, 8), 1);
        }
    }
}

TEST_F(SdlRender, MissingSpriteWarnsOnceAndShowsItsColour) {
    engine::ScopedLogCapture log;
    DrawList list = Black();
    DrawImage img = Box({0, 0, 200, 200}, kGreen);
    img.sprite = "Sprites/UI/no_such_sprite";
    list.commands.emplace_back(img);
    // Rendered here and again by Shot, so the single warning expected below shows that a failed
    // sprite is remembered and not reported each frame.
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
    // The same image twice in one list and then two frames: four draws that must share one
    // rasterisation.
    list.commands.emplace_back(img);
    backend_->Render(list);
    backend_->Render(list);
    EXPECT_EQ(backend_->counters().sprite_rasterisations, 1u) << "same size, same texture";
    // Refers into list.commands, so nothing may be added to the list while it is in use.
    auto& second = std::get<DrawImage>(list.commands[1]);
    second.rect = {0, 0, 200, 200};
    backend_->Render(list);
    EXPECT_EQ(backend_->counters().sprite_rasterisations, 2u);
    // 0.4 canvas pixels are 0.2 output pixels, which round away. The texture is thus matched by
    // its size in output pixels rather than by the exact rect.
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

// A sprite zooming (an ad's picture growing in, a panel's pop-in) is not rasterised anew for
// every size it passes through; once it holds still it is drawn exactly as a sprite shown at
// that size from the start.
TEST_F(SdlRender, AZoomingSpriteIsRasterisedAFewTimesAndEndsAsIfDrawnAtItsSize) {
    struct Case {
        const char* name;
        float from, to;
        uint64_t most;  // rasterisations over the whole zoom, 61 sizes
    };
    // The ad break's trailer brings each Mecha 6 % closer over a second.
    for (const Case& c : {Case{"growing", 40, 1000, 14}, Case{"shrinking", 1000, 40, 3},
                          Case{"coming slowly closer", 420, 445, 4}}) {
        SCOPED_TRACE(c.name);
        backend_ = std::make_unique<engine::sdl::SdlRenderBackend>(renderer_);
        DrawList list = Black();
        DrawImage img = Box({40, 40, c.from, c.from}, Color{1, 1, 1, 1});
        img.sprite = "Sprites/UI/crystal";
        list.commands.emplace_back(img);
        auto& zooming = std::get<DrawImage>(list.commands[0]);
        for (int i = 0; i <= 60; ++i) {
            const float t = float(i) / 60, eased = 1 - (1 - t) * (1 - t);
            zooming.rect.w = zooming.rect.h = c.from + (c.to - c.from) * eased;
            backend_->Render(list);
        }
        for (int i = 0; i < 20; ++i) backend_->Render(list);
        EXPECT_LE(backend_->counters().sprite_rasterisations, c.most);
        std::vector<Uint32> zoomed, direct;
        int w = 0, h = 0;
        ASSERT_TRUE(backend_->ReadFrame(zoomed, w, h));

        backend_ = std::make_unique<engine::sdl::SdlRenderBackend>(renderer_);
        backend_->Render(list);
        EXPECT_EQ(backend_->counters().sprite_rasterisations, 1u);
        ASSERT_TRUE(backend_->ReadFrame(direct, w, h));
        EXPECT_TRUE(zoomed == direct) << "the settled sprite differs from one drawn at its size";
    }
}

// The next start rasterises ahead, on a thread of its own, the sprites a window drew: the
// list kept beside the save names them by path and size, in the order they were drawn.
TEST_F(SdlRender, SpritesDrawnOnceAreRasterisedAheadByTheNextWindowFromTheirList) {
    DrawList list = Black();
    DrawImage big = Box({0, 0, 300, 300}, Color{1, 1, 1, 1});
    big.sprite = "Sprites/UI/crystal";
    DrawImage small = big;
    small.rect = {400, 0, 200, 100};
    small.sprite = "Sprites/UI/energy";
    list.commands.emplace_back(big);
    backend_->Render(list);
    list.commands.emplace_back(small);
    backend_->Render(list);
    std::vector<Uint32> first, ahead;
    int w = 0, h = 0;
    ASSERT_TRUE(backend_->ReadFrame(first, w, h));

    const auto drawn = backend_->DrawnSprites();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].game_path, "Sprites/UI/crystal");
    EXPECT_EQ(drawn[0].w, 150);
    EXPECT_EQ(drawn[1].game_path, "Sprites/UI/energy");
    const fs::path file = fs::path(GORVATH_BINARY_DIR) / "test_app_out" / "sprite-sizes.txt";
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(engine::sdl::SaveSpriteWants(file, drawn));
    const auto read = engine::sdl::ReadSpriteWants(file);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].game_path, drawn[1].game_path);
    EXPECT_EQ(read[1].w, drawn[1].w);
    EXPECT_EQ(read[1].h, drawn[1].h);

    // With one more that this start never draws (a first start's list holds every kind of
    // start's first screen).
    auto wants = read;
    wants.push_back({"Sprites/UI/lock", 64, 64});
    backend_ = std::make_unique<engine::sdl::SdlRenderBackend>(renderer_);
    backend_->PrefetchSprites(wants);
    backend_->FinishPrefetch();
    backend_->Render(list);
    EXPECT_EQ(backend_->counters().sprites_prefetched, 2u);
    ASSERT_TRUE(backend_->ReadFrame(ahead, w, h));
    EXPECT_TRUE(first == ahead) << "a sprite made ahead looks as one made when drawn";
    EXPECT_EQ(backend_->PrefetchedWaiting(), 1u);
    for (int i = 0; i < 600; ++i) backend_->Render(list);
    EXPECT_EQ(backend_->PrefetchedWaiting(), 0u) << "what no frame asked for is let go";
}

// A list that is not one, or lines that are not sprites at a size, give nothing.
TEST(SpriteSizes, ListsThatDoNotReadGiveNothing) {
    struct Case {
        const char* name;
        const char* text;
        size_t wants;
    };
    const Case cases[] = {
        {"a good list", "gorvath sprite sizes 1\n30 40 Sprites/UI/gem\n5 5 Sprites/UI/a b\n", 2},
        {"another header", "sprite sizes\n30 40 Sprites/UI/gem\n", 0},
        {"empty", "", 0},
        {"bad lines skipped",
         "gorvath sprite sizes 1\n0 4 Sprites/UI/gem\n-3 4 Sprites/UI/gem\n99999 4 Sprites/UI/gem\n"
         "4 4\nx y Sprites/UI/gem\n4 4 ../../etc/passwd\n8 8 Sprites/UI/lock\n",
         1},
    };
    const fs::path file = fs::path(GORVATH_BINARY_DIR) / "test_app_out" / "sizes-case.txt";
    fs::create_directories(file.parent_path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::ofstream out(file, std::ios::trunc);
            out << c.text;
        }
        EXPECT_EQ(engine::sdl::ReadSpriteWants(file).size(), c.wants);
    }
    EXPECT_TRUE(engine::sdl::ReadSpriteWants(file.string() + ".missing").empty());
}

// A first start rasterises ahead from the packaged list of the first screens' sprites: every
// line of it reads and names a sprite the game has, so a renamed sprite does not go unnoticed.
TEST(SpriteSizes, ThePackagedFirstStartListNamesTheGamesSprites) {
    const fs::path file = fs::path(GORVATH_ASSETS_DIR) / "Sprites" / "FirstSizes-540x960.txt";
    const auto wants = engine::sdl::ReadSpriteWants(file);
    std::ifstream in(file);
    size_t lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    ASSERT_GT(wants.size(), 50u);
    EXPECT_EQ(wants.size() + 1, lines) << "a line that does not read";
    for (const auto& want : wants) {
        EXPECT_TRUE(fs::exists(fs::path(GORVATH_ASSETS_DIR) / (want.game_path + ".svg")))
            << want.game_path;
    }
}

TEST_F(SdlRender, TintedSpritesAreBakedOncePerTintAndShowTheTint) {
    DrawList list = Black();
    DrawImage plain = Box({0, 0, 300, 300}, Color{1, 1, 1, 1});
    plain.sprite = "Sprites/UI/crystal";
    DrawImage tinted = plain;
    tinted.rect.x = 400;
    tinted.color = Color{1, 0.5f, 0.25f, 1};
    list.commands.emplace_back(plain);
    list.commands.emplace_back(tinted);
    const PngProbe shot = Shot(list);
    ASSERT_TRUE(shot.ok());
    // The middle of each copy: the tinted one is the plain one times the tint.
    const Rgb p = shot.At(75, 75), t = shot.At(275, 75);
    EXPECT_NEAR(t.r, p.r, 3);
    EXPECT_NEAR(t.g, p.g / 2, 3);
    EXPECT_NEAR(t.b, p.b / 4, 3);

    const auto textures = backend_->counters().textures_created;
    backend_->Render(list);
    backend_->Render(list);
    EXPECT_EQ(backend_->counters().textures_created, textures) << "a steady tint is kept";
    // A fade bakes each step once, and the one-colour size texture stays the same.
    auto& fading = std::get<DrawImage>(list.commands[1]);
    // Alpha goes through 0.9, 0.8, 0.7, 0.6 and 0.5, and each value is rendered twice. Five new
    // textures, not ten, show that the second frame of a step reuses the first one's. Both copies
    // have one size, so the sprite itself is still rasterised once.
    for (int i = 1; i <= 5; ++i) {
        fading.color.a = 1 - 0.1f * float(i);
        backend_->Render(list);
        backend_->Render(list);
    }
    EXPECT_EQ(backend_->counters().textures_created, textures + 5);
    EXPECT_EQ(backend_->counters().sprite_rasterisations, 1u);
}

// A turning fan of see-through and solid triangles, as the Mecha draws.
engine::DrawTriangles Fan(float turn, float cx, float cy) {
    engine::DrawTriangles fan;
    for (int i = 0; i < 12; ++i) {
        // Blades start 0.52 apart and are 0.4 wide, and twelve steps make 6.24, just short of a
        // full circle, so blades of one fan do not lie over each other. Every third one is solid.
        const float a0 = turn + float(i) * 0.52f, a1 = a0 + 0.4f;
        const Color c{0.2f + 0.06f * float(i), 0.8f, 1, i % 3 == 0 ? 1.f : 0.35f};
        fan.vertices.push_back({cx, cy, c});
        fan.vertices.push_back({cx + 220 * std::cos(a0), cy + 220 * std::sin(a0), c});
        fan.vertices.push_back({cx + 220 * std::cos(a1), cy + 220 * std::sin(a1), c});
    }
    return fan;
}

// Behind a panel's dim (a see-through fill of the whole canvas) a turning model stands still
// and is not drawn again; a weaker tint, or the dim gone, and it turns on as drawn afresh.
TEST_F(SdlRender, AModelBehindAPanelsDimStandsStillUntilTheDimGoes) {
    struct Case {
        const char* name;
        float dim_alpha;
        bool still;
    };
    for (const Case& c : {Case{"dimmed", 0.72f, true}, Case{"a light tint", 0.2f, false}}) {
        SCOPED_TRACE(c.name);
        backend_ = std::make_unique<engine::sdl::SdlRenderBackend>(renderer_);
        backend_->SetOwnTriangles(true);
        auto frame = [&](float turn, bool dimmed) {
            DrawList list = Black();
            list.commands.emplace_back(Fan(turn, 500, 700));
            if (dimmed)
                list.commands.emplace_back(Box({0, 0, 1080, 1920}, {0, 0, 0.1f, c.dim_alpha}));
            return list;
        };
        backend_->Render(frame(0, false));
        backend_->Render(frame(0.1f, true));
        const auto drawn = backend_->counters().triangle_pictures_drawn;
        std::vector<Uint32> before, after, fresh;
        int w = 0, h = 0;
        ASSERT_TRUE(backend_->ReadFrame(before, w, h));
        for (int i = 2; i < 10; ++i) backend_->Render(frame(0.1f * float(i), true));
        ASSERT_TRUE(backend_->ReadFrame(after, w, h));
        EXPECT_EQ(backend_->counters().triangle_pictures_drawn == drawn, c.still);
        EXPECT_EQ(before == after, c.still);

        const DrawList undimmed = frame(1.5f, false);
        backend_->Render(undimmed);
        ASSERT_TRUE(backend_->ReadFrame(after, w, h));
        auto other = std::make_unique<engine::sdl::SdlRenderBackend>(renderer_);
        other->SetOwnTriangles(true);
        other->Render(undimmed);
        ASSERT_TRUE(other->ReadFrame(fresh, w, h));
        EXPECT_TRUE(after == fresh) << "the model turns on once the dim is gone";
    }
}

// Two backends are fed the same sixteen frames, one redrawing only what changed and one redrawing
// everything, and their frames must be equal bit for bit. The changes pile up as k grows, so that
// a failing frame number points to the kind of change that broke it.
TEST_F(SdlRender, DrawingOnlyTheChangesGivesTheSamePixelsAsDrawingEverything) {
    auto whole = std::make_unique<engine::sdl::SdlRenderBackend>(renderer_);
    whole->SetPartialRedraw(false);
    // Frame k of a scripted sequence: each step changes the demo frame in one more way.
    auto frame = [](int k) {
        DrawList list = gorvath_app::DemoFrame();
        auto& cmds = list.commands;
        // The Mecha turning in a clipped area in the middle of the list.
        const auto middle = cmds.begin() + std::ptrdiff_t(cmds.size() / 2);
        cmds.insert(middle, {engine::PushClip{{200, 500, 700, 600}},
                             Fan(0.13f * float(k), 540, 800), engine::PopClip{}});
        // Counts every command, clips included, from 1. It picks the commands to change by
        // position, and as the same three are inserted each time, the same ones change from frame
        // to frame.
        int n = 0;
        for (auto& cmd : cmds) {
            ++n;
            if (auto* t = std::get_if<DrawText>(&cmd)) {
                if (n % 5 == 0) t->text = std::to_string(1000 + k * 37);  // counters tick
                // The alpha cycles with k: 0.65, 0.5, 0.55, 0.6, then 0.65 again, so it changes on
                // every frame from the third on.
                if (k >= 3 && n % 7 == 0) t->color.a = 0.5f + 0.05f * float(k % 4);  // a fade
            } else if (auto* img = std::get_if<DrawImage>(&cmd)) {
                if (k >= 2 && n % 6 == 0) img->rect.x += 3.5f * float(k);  // something moves
                if (k >= 4 && n % 9 == 0) img->color = Color{1, 0.6f, 0.6f, 0.8f};  // a tint
                if (k >= 5 && n % 11 == 0) img->rotation_deg = 9.f * float(k);
            } else if (auto* clip = std::get_if<engine::PushClip>(&cmd)) {
                if (k >= 6) clip->rect.h -= 40;  // a list scrolls under its mask
            }
        }
        // Done after the loop so that the numbering above stays the same. It happens in this frame
        // alone, so the command is back at k = 8; likewise the box added at k = 8 is gone at k =
        // 9. Both removal and return are covered.
        if (k == 7) cmds.erase(cmds.begin() + 3);  // something closes
        if (k == 8) cmds.push_back(Box({100, 1500, 300, 200}, Color{0, 1, 0, 0.5f}));  // opens
        if (k >= 10) list.clear = Color{0.1f, 0, 0, 1};  // a new scene: drawn whole
        if (k >= 11) {
            // A long list scrolling under the bottom mask: many changes under one clip.
            auto clip = std::find_if(cmds.begin(), cmds.end(), [](const auto& c) {
                const auto* p = std::get_if<engine::PushClip>(&c);
                return p && p->rect.y >= 1500;
            });
            std::vector<engine::DrawCommand> rows;
            for (int j = 0; j < 40; ++j) {
                // At k = 11 the rows start at y 1313 and run past the canvas bottom, so some lie
                // above the clip and some below the visible area. Each later frame moves them up
                // by 17.
                const float y = 1500 + 24.f * float(j) - 17.f * float(k);
                rows.emplace_back(Box({80, y, 500, 18}, Color{0.3f, 0.2f * float(j % 5), 1, 1}));
            }
            // Directly after the PushClip, so the rows are cut by it and lie beneath what the demo
            // already drew there.
            cmds.insert(clip + 1, rows.begin(), rows.end());
        }
        return list;
    };
    uint64_t partial_frames = 0;
    for (int k = 0; k < 16; ++k) {
        const DrawList list = frame(k);
        const auto partial_before = backend_->counters().partial_redraws;
        backend_->Render(list);
        whole->Render(list);
        partial_frames += backend_->counters().partial_redraws - partial_before;
        std::vector<Uint32> a, b;
        int aw = 0, ah = 0, bw = 0, bh = 0;
        // Both backends have rendered through the one shared renderer by now, so each must hand
        // back its own frame and not whatever the renderer held last.
        ASSERT_TRUE(backend_->ReadFrame(a, aw, ah));
        ASSERT_TRUE(whole->ReadFrame(b, bw, bh));
        ASSERT_EQ(aw, bw);
        ASSERT_EQ(ah, bh);
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            // The post-increment counts every differing pixel but is zero only for the first,
            // whose index is kept. The message turns it back into a position: index 1085 at width
            // 540 is x 5, y 2.
            if (a[i] != b[i] && differ++ == 0) first = i;
        }
        EXPECT_EQ(differ, 0u) << "frame " << k << ": first at x " << first % size_t(aw) << " y "
                              << first / size_t(aw);
        // Drawn whole: the first frame, the new scene, and the frame the rows come in (commands
        // came between counters that tick: everything between them counts as changed).
        if (k > 0 && k != 10 && k != 11) {
            EXPECT_LT(backend_->lastDrawnPixels(), aw * ah) << "frame " << k << " drawn whole";
        }
    }
    // Guards against the comparison passing because both backends quietly redrew everything.
    EXPECT_GE(partial_frames, 10u);
    whole.reset();
}

// Covers the two ends of partial redraw and a case between: an identical list must touch no
// pixels, a full-canvas change must count as one full redraw with a single area, and one changed
// text must stay small.
TEST_F(SdlRender, SteadyFrameDrawsNothingAndAWholeChangeDrawsEverything) {
    DrawList list = gorvath_app::DemoFrame();
    backend_->Render(list);
    const auto full = backend_->counters().full_redraws;
    backend_->Render(list);
    EXPECT_EQ(backend_->lastDrawnPixels(), 0);
    EXPECT_EQ(backend_->counters().full_redraws, full);
    // A panel over everything: one pass over the canvas, not a few areas.
    list.commands.push_back(Box({0, 0, 1080, 1920}, Color{0, 0, 0, 0.6f}));
    backend_->Render(list);
    EXPECT_EQ(backend_->counters().full_redraws, full + 1);
    EXPECT_EQ(backend_->lastAreaCount(), 1);
    // Only the energy counter changes: a small area.
    for (auto& cmd : list.commands) {
        if (auto* t = std::get_if<DrawText>(&cmd); t && t->text == "60%") t->text = "61%";
    }
    backend_->Render(list);
    EXPECT_GT(backend_->lastDrawnPixels(), 0);
    // A twentieth of the window, 25920 pixels.
    EXPECT_LT(backend_->lastDrawnPixels(), 540 * 960 / 20);
}

TEST_F(SdlRender, AListScrollingWhileSmallThingsMoveElsewhereRedrawsLittleMoreThanTheList) {
    // The part list scrolls under its mask (many changed rows under one clip) while, under the
    // canvas's own clip, a pointer pulses on the right, a reward flies along the top and the
    // list's scroll bar slides beside it. Joined into one box the small ones would span most
    // of the canvas, and the frame would be drawn whole.
    auto whole = std::make_unique<engine::sdl::SdlRenderBackend>(renderer_);
    whole->SetPartialRedraw(false);
    const RectF mask{40, 1300, 960, 600};
    auto frame = [&](int k) {
        DrawList list;
        list.clear = Color{0.05f, 0.05f, 0.1f, 1};
        list.commands.emplace_back(Box({0, 0, 1080, 1920}, Color{0.1f, 0.2f, 0.3f, 1}));
        list.commands.emplace_back(engine::PushClip{mask});
        for (int j = 0; j < 120; ++j) {
            const float y = 1300 + 24.f * float(j) - 23.f * float(k);
            list.commands.emplace_back(
                Box({60, y, 900, 20}, Color{0.3f, 0.1f * float(j % 7), 0.8f, 1}));
        }
        list.commands.emplace_back(engine::PopClip{});
        const float pulse = 150 + 8.f * float(k % 3);
        list.commands.emplace_back(Box({880, 950, pulse, pulse}, Color{1, 1, 0, 0.7f}));
        list.commands.emplace_back(Box({40 + 35.f * float(k), 60, 200, 200}, Color{1, 0.5f, 0, 1}));
        list.commands.emplace_back(
            Box({1020, 1320 + 12.f * float(k), 40, 200}, Color{0.8f, 0.8f, 1, 0.9f}));
        return list;
    };
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        const DrawList list = frame(k);
        backend_->Render(list);
        whole->Render(list);
        std::vector<Uint32> a, b;
        int aw = 0, ah = 0, bw = 0, bh = 0;
        ASSERT_TRUE(backend_->ReadFrame(a, aw, ah));
        ASSERT_TRUE(whole->ReadFrame(b, bw, bh));
        ASSERT_EQ(a.size(), b.size());
        EXPECT_TRUE(a == b);
        if (k == 0) continue;
        // The list's mask is 28 % of the canvas; the small ones add about 6 %.
        EXPECT_LT(backend_->lastDrawnPixels(), aw * ah * 4 / 10);
    }
    whole.reset();
}

// A Mecha model from the assets as the main screen frames it, every third part `unbuilt` of
// the way to a hologram (1: all of it a see-through hologram), turned by `turn` degrees,
// lifted by `lift` in its world and its view slid down by `slide` canvas pixels.
engine::DrawTriangles Mecha(float unbuilt, float turn, float lift = 0, float slide = 0) {
    std::optional<engine::Model> model = engine::LoadModel("Models/Mecha1");
    if (!model) return {};
    const engine::Bounds b = engine::MeshBounds(model->root);
    // Scales the model to a height of 4.15 whatever its own units: one 8.3 high would get 0.5.
    const float scale = 4.15f / (b.max.y - b.min.y);
    std::vector<engine::ModelNode*> slots = model->SlotNodes();
    for (size_t i = 0; i < slots.size(); ++i) {
        auto m = std::make_shared<engine::Material>();
        // Each slot gets a material of its own, so parts can differ. With `unbuilt` at 0.5, slots
        // 0, 3, 6 and so on get 0.5 and the others 0; with 1 they all get 1. An empty slot is
        // skipped but still counts towards the third.
        m->SetFloat("Vector1_69171069", (unbuilt >= 1 || i % 3 == 0) ? unbuilt : 0.f);
        if (slots[i]) slots[i]->material = m;
    }
    engine::CameraPose pose;
    pose.position = {0, 2.25f, 8.4f};
    pose.target = {0, 1.9f, 0};
    // `slide` moves the view rect, so the projected shape stays the same and only shifts on the
    // canvas. `lift` moves the model in front of a fixed camera, which changes its perspective and
    // so its shape. The floating model test depends on that difference.
    const engine::Projector projector(pose, RectF{0, 330 + slide, 1080, 830});
    const engine::Affine root = engine::Affine::Translation({0, lift, 0}) *
                                engine::Affine::Rotation({0, 1, 0}, turn) *
                                engine::Affine::Scale({scale, scale, scale});
    engine::DrawTriangles out;
    engine::DrawModel(*model, root, projector, engine::ShadeSettings{}, out);
    return out;
}

// What stands behind the triangles: bands of colour and a sprite, so blending shows.
DrawList Backdrop() {
    DrawList list = Black();
    for (int i = 0; i < 8; ++i) {
        const float f = float(i) / 7;
        list.commands.emplace_back(Box({0, 240.f * float(i), 1080, 240}, Color{f, 0.3f, 1 - f, 1}));
    }
    DrawImage crystal = Box({300, 700, 500, 500}, Color{1, 1, 1, 1});
    crystal.sprite = "Sprites/UI/crystal";
    list.commands.emplace_back(crystal);
    return list;
}

// Per channel, how far frame `a` is from `b`: the largest difference and how many pixels
// differ by more than `tolerance`.
struct FrameDiff {
    int most = 0;
    size_t beyond = 0, differ = 0;
};
// Compares the three colour channels and leaves alpha out, over the length both frames share. For
// 0xFF102030 against 0xFF102235 the channel differences are 5, 2 and 0, so the pixel's value is 5
// and at tolerance 3 it counts as beyond.
FrameDiff Compare(const std::vector<Uint32>& a, const std::vector<Uint32>& b, int tolerance) {
    FrameDiff d;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        int most = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            most =
                std::max(most, std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)));
        }
        d.most = std::max(d.most, most);
        d.differ += most > 0;
        d.beyond += most > tolerance;
    }
    return d;
}

// Draws each set of triangles with the backend's own rasteriser and with SDL's, over the same
// backdrop, and compares the frames. Sets without overlapping translucency must match exactly; the
// others may differ by a few levels.
TEST_F(SdlRender, TrianglesDrawnByTheCpuLookLikeTheRenderersOwn) {
    // A triangle whose corners have different colours, and slivers along both diagonals.
    engine::DrawTriangles shaded;
    shaded.vertices = {{100, 100, kRed}, {900, 300, kGreen}, {300, 1100, Color{0, 0, 1, 0.6f}}};
    engine::DrawTriangles slivers;
    // Long, very thin triangles are where two rasterisers are most likely to disagree about which
    // pixel centres are covered. Fractional steps of 47.3 put the edges at a different place
    // within a pixel each time.
    for (int i = 0; i < 20; ++i) {
        const float x = 60.f + 47.3f * float(i);
        const Color c{0.9f, 0.9f, 0.2f, i % 2 ? 1.f : 0.5f};
        slivers.vertices.push_back({x, 100, c});
        slivers.vertices.push_back({x + 3.3f, 100, c});
        slivers.vertices.push_back({x + 400, 1800, c});
        slivers.vertices.push_back({x + 400, 1800, c});  // the other way round
        slivers.vertices.push_back({x + 1.7f, 1700, c});
        slivers.vertices.push_back({x + 404, 1790, c});
    }
    // See-through fans over each other, one partly off the canvas.
    engine::DrawTriangles fans = Fan(0.3f, 540, 800);
    // Binding the loop to a member of the returned fan keeps that temporary alive until the loop
    // ends.
    for (const auto& v : Fan(0.55f, 640, 900).vertices) fans.vertices.push_back(v);
    for (const auto& v : Fan(1.1f, 1000, 1850).vertices) fans.vertices.push_back(v);
    struct Case {
        const char* what;
        engine::DrawTriangles tris;
        bool clipped;
        bool exact;  // no see-through face over another: the very same pixels
    };
    const Case cases[] = {
        {"hologram", Mecha(1, 20), false, false}, {"half built", Mecha(0.5f, 120), false, false},
        {"built", Mecha(0, 230), true, true},     {"shaded corners", shaded, false, true},
        {"slivers", slivers, true, true},         {"overlapping fans", fans, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Catches a model that did not load: without triangles both backends would draw the same
        // backdrop and the comparison would prove nothing.
        ASSERT_FALSE(c.tris.vertices.empty());
        DrawList list = Backdrop();
        if (c.clipped) list.commands.emplace_back(engine::PushClip{{150, 420, 700, 1100}});
        list.commands.emplace_back(c.tris);
        if (c.clipped) list.commands.emplace_back(engine::PopClip{});
        list.commands.emplace_back(Box({0, 1000, 1080, 40}, Color{1, 1, 1, 0.5f}));  // over it
        // New for each case, so both draw the whole frame and the counters below start from zero.
        engine::sdl::SdlRenderBackend cpu(renderer_), sdl(renderer_);
        cpu.SetOwnTriangles(true);
        sdl.SetOwnTriangles(false);
        cpu.Render(list);
        sdl.Render(list);
        // Makes sure the two frames really came from different paths; were the switch ignored,
        // comparing them would be pointless.
        EXPECT_EQ(cpu.counters().triangle_pictures_drawn, 1u);
        EXPECT_EQ(sdl.counters().triangle_pictures_drawn, 0u);
        std::vector<Uint32> a, b;
        int w = 0, h = 0;
        ASSERT_TRUE(cpu.ReadFrame(a, w, h));
        ASSERT_TRUE(sdl.ReadFrame(b, w, h));
        // The same pixels covered; where see-through faces overlap, within a level or two
        // (the renderer rounds down at every face), seldom three.
        const FrameDiff d = Compare(a, b, 3), off = Compare(a, b, 1);
        EXPECT_EQ(d.beyond, 0u) << "most " << d.most << ", " << d.differ << " differ";
        EXPECT_LE(off.beyond, a.size() / 500);
        if (c.exact) {
            EXPECT_EQ(d.differ, 0u);
        }
    }
}

TEST_F(SdlRender, AFloatingModelIsMovedByWholePixelsAndDrawnAgainWhenItTurns) {
    engine::sdl::SdlRenderBackend partial(renderer_), whole(renderer_);
    partial.SetOwnTriangles(true);
    whole.SetOwnTriangles(true);
    whole.SetPartialRedraw(false);
    struct Step {
        const char* what;
        float turn, lift, slide, cover;  // `cover`: the alpha of a bar over the model
        bool drawn;                      // drawn again rather than moved
        bool exact;                      // where it was last drawn
        bool untouched;                  // the kept frame left as it was
    };
    const Step steps[] = {
        {"first", 30, 0, 0, 0.5f, true, true, false},
        {"the bar over it changes", 30, 0, 0, 0.6f, false, true, false},
        {"slid down a pixel and a bit", 30, 0, 2.65f, 0.6f, false, false, false},
        {"slid further", 30, 0, 5.3f, 0.6f, false, false, false},
        {"slid by less than it takes to reach the next pixel", 30, 0, 5.5f, 0.6f, false, false,
         true},
        {"turned", 45, 0, 5.3f, 0.6f, true, true, false},
        {"lifted", 45, 0.5f, 5.3f, 0.6f, true, true, false},
        {"the bar again", 45, 0.5f, 5.3f, 0.7f, false, true, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        DrawList list = Backdrop();
        list.commands.emplace_back(Mecha(0.5f, step.turn, step.lift, step.slide));
        list.commands.emplace_back(Box({0, 1000, 1080, 40}, Color{1, 1, 1, step.cover}));
        const auto drawn = partial.counters().triangle_pictures_drawn;
        const auto moved = partial.counters().triangle_pictures_moved;
        partial.Render(list);
        whole.Render(list);
        EXPECT_EQ(partial.counters().triangle_pictures_drawn - drawn, step.drawn ? 1u : 0u);
        EXPECT_EQ(partial.counters().triangle_pictures_moved - moved, step.drawn ? 0u : 1u);
        EXPECT_EQ(partial.lastDrawnPixels() == 0, step.untouched) << partial.lastDrawnPixels();
        std::vector<Uint32> a, b;
        int w = 0, h = 0;
        ASSERT_TRUE(partial.ReadFrame(a, w, h));
        ASSERT_TRUE(whole.ReadFrame(b, w, h));
        EXPECT_EQ(Compare(a, b, 0).differ, 0u) << "drawing only the changes differs";
        // A moved picture is within a pixel of the model drawn afresh where it is now.
        engine::sdl::SdlRenderBackend fresh(renderer_);
        fresh.SetOwnTriangles(true);
        fresh.Render(list);
        ASSERT_TRUE(fresh.ReadFrame(b, w, h));
        size_t astray = 0;
        for (int y = 1; y + 1 < h; ++y) {
            for (int x = 1; x + 1 < w; ++x) {
                const size_t i = size_t(y) * size_t(w) + size_t(x);
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy) {
                    for (int dx = -1; dx <= 1 && !near; ++dx) {
                        const Uint32 p = b[size_t(y + dy) * size_t(w) + size_t(x + dx)];
                        near = Compare({a[i]}, {p}, 6).beyond == 0;
                    }
                }
                astray += !near;
            }
        }
        // Moved by a whole pixel where the model moved by a fraction: not quite the same.
        EXPECT_EQ(Compare(a, b, 0).differ == 0, step.exact);
        EXPECT_LE(astray, size_t(w * h) / 1000) << Compare(a, b, 0).differ << " differ";
    }
}

// The layer needs just vertices and a clip, so this is a plain TEST that also runs without a
// display. It pins down which changes still let the finished picture be reused and where it then
// lands.
TEST(TriangleLayer, ReusesItsPictureOnlyForTheSameShapeMoved) {
    // A solid triangle and a see-through quad, in output pixels.
    const std::vector<SDL_Vertex> shape = {
        {{10, 10}, {200, 40, 40, 255}, {0, 0}},   {{90, 14}, {200, 40, 40, 255}, {0, 0}},
        {{40, 80}, {200, 40, 40, 255}, {0, 0}},   {{30, 30}, {40, 200, 220, 90}, {0, 0}},
        {{120, 50}, {40, 200, 220, 90}, {0, 0}},  {{60, 110}, {40, 200, 220, 90}, {0, 0}},
        {{60, 110}, {40, 200, 220, 90}, {0, 0}},  {{120, 50}, {40, 200, 220, 90}, {0, 0}},
        {{130, 120}, {40, 200, 220, 90}, {0, 0}},
    };
    const SDL_Rect clip{0, 0, 100, 400};  // cuts off the right of the shape
    struct Case {
        const char* what;
        std::function<void(std::vector<SDL_Vertex>&)> change;
        bool moved;
        SDL_Point at;  // where the moved picture lands
    };
    // Turns a change to one vertex into a change to the whole list. `f` is captured by value
    // because the returned function outlives this call.
    auto each = [](std::function<void(SDL_Vertex&, size_t)> f) {
        return [f](std::vector<SDL_Vertex>& v) {
            for (size_t i = 0; i < v.size(); ++i) f(v[i], i);
        };
    };
    // Moves round to whole pixels: 3.6 right and 1.2 up become 4 and 1, so (10, 10) lands at (14,
    // 9). Corners 0.1 or 0.2 apart from the common move are accepted, 0.6 is not. Swapping the
    // quad's halves is harmless as they share a colour and only meet at an edge, but swapping a
    // solid face with a translucent one over it changes the blend. Moving 30 left would show the
    // part beyond x 100 that the clip kept out of the picture.
    const Case cases[] = {
        {"unchanged", [](auto&) {}, true, {10, 10}},
        {"moved by a fraction",
         each([](SDL_Vertex& v, size_t) { v.position.x += 3.6f, v.position.y -= 1.2f; }),
         true,
         {14, 9}},
        {"moved, corners astray by a hair",
         each([](SDL_Vertex& v, size_t i) { v.position.x += 7 + 0.1f * float(i % 3); }),
         true,
         {17, 10}},
        {"a shade lighter", each([](SDL_Vertex& v, size_t) { ++v.color.g; }), true, {10, 10}},
        {"one corner astray", [](auto& v) { v[4].position.x += 0.6f; }, false, {}},
        {"a colour changed", [](auto& v) { v[1].color.r = 100; }, false, {}},
        {"the see-through face made solid",
         each([](SDL_Vertex& v, size_t) { v.color.a = 255; }),
         false,
         {}},
        {"a triangle fewer", [](auto& v) { v.resize(6); }, false, {}},
        {"the quad's halves swapped",
         [](auto& v) { std::swap_ranges(v.begin() + 3, v.begin() + 6, v.begin() + 6); },
         true,
         {10, 10}},
        {"a solid and a see-through face swapped",
         [](auto& v) { std::swap_ranges(v.begin(), v.begin() + 3, v.begin() + 3); },
         false,
         {}},
        {"its cut edge moved into sight",
         each([](SDL_Vertex& v, size_t) { v.position.x -= 30; }),
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::sdl::TriangleLayer layer;
        // A new layer has nothing to reuse, so the first call must draw; this sets the state each
        // change is measured against.
        ASSERT_EQ(layer.Prepare(shape, clip), engine::sdl::TriangleLayer::Result::Drawn);
        // A copy, to compare with the layer's pixels after the second Prepare.
        const std::vector<Uint32> drawn = layer.pixels();
        std::vector<SDL_Vertex> next = shape;
        c.change(next);
        const auto result = layer.Prepare(next, clip);
        EXPECT_EQ(result == engine::sdl::TriangleLayer::Result::Moved, c.moved);
        if (c.moved) {
            EXPECT_EQ(layer.place().x, c.at.x);
            EXPECT_EQ(layer.place().y, c.at.y);
            // Moving changes only the place. Even for the slightly lighter case the pixels must be
            // the old ones.
            EXPECT_EQ(layer.pixels(), drawn);
        }
    }
}

TEST(TriangleLayer, QuadsSentAsTwoTrianglesGiveThePixelsOfTheirHalvesDrawnApart) {
    // Many one-coloured quads, thin lines and broad faces, see-through and solid, piled over
    // each other, each sent as two triangles the ways a model sends them. Drawn as sent they
    // are filled as quads; with a transparent triangle between the halves each half is drawn
    // on its own. Every pixel must come out the same.
    std::mt19937 random(26);
    auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    struct Way {
        const char* what;
        int halves[2][3];  // corners of the quad (0-3, in order around it) of each half
    };
    const Way ways[] = {
        {"a line's halves", {{0, 1, 2}, {2, 3, 0}}},
        {"a face's fan", {{0, 1, 2}, {0, 2, 3}}},
        {"the second half turned the other way", {{0, 1, 2}, {0, 3, 2}}},
        {"halves along the other diagonal", {{1, 2, 3}, {3, 0, 1}}},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        std::vector<SDL_Vertex> joined, apart;
        for (int q = 0; q < 400; ++q) {
            // A quad around a random line, `width` wide, its ends sheared a little (also
            // past convex now and then), in any direction, on whole pixels sometimes.
            const float x = uniform(0, 120), y = uniform(0, 120), angle = uniform(0, 6.3f);
            const float length = uniform(0.5f, 40), width = q % 3 == 0 ? uniform(2, 20) : 1.6f;
            const float dx = std::cos(angle) * length, dy = std::sin(angle) * length;
            const float nx = -std::sin(angle) * width / 2, ny = std::cos(angle) * width / 2;
            const float shear = q % 7 == 0 ? uniform(-3, 3) : 0;
            SDL_FPoint corners[4] = {{x + nx, y + ny},
                                     {x + dx + nx + shear, y + dy + ny},
                                     {x + dx - nx, y + dy - ny},
                                     {x - nx, y - ny}};
            if (q % 5 == 0) {
                for (SDL_FPoint& c : corners) c = {std::round(c.x), std::round(c.y)};
            }
            const Uint8 alpha = q % 4 == 0 ? 255 : Uint8(40 + q % 150);
            const SDL_Color colour{Uint8(q * 37), Uint8(255 - q), Uint8(q * 11), alpha};
            for (int h = 0; h < 2; ++h) {
                for (int k : way.halves[h]) {
                    joined.push_back({corners[k], colour, {0, 0}});
                    apart.push_back({corners[k], colour, {0, 0}});
                }
                if (h == 0) {
                    for (int k : way.halves[0])
                        apart.push_back({corners[k], SDL_Color{0, 0, 0, 0}, {0, 0}});
                }
            }
        }
        const SDL_Rect clip{0, 0, 130, 100};  // cuts through some of them
        engine::sdl::TriangleLayer a, b;
        ASSERT_EQ(a.Prepare(joined, clip), engine::sdl::TriangleLayer::Result::Drawn);
        ASSERT_EQ(b.Prepare(apart, clip), engine::sdl::TriangleLayer::Result::Drawn);
        ASSERT_EQ(a.place().w, b.place().w);
        ASSERT_EQ(a.place().h, b.place().h);
        size_t differ = 0, covered = 0;
        for (size_t i = 0; i < a.pixels().size(); ++i) {
            differ += a.pixels()[i] != b.pixels()[i];
            covered += a.pixels()[i] != 0;
        }
        EXPECT_EQ(differ, 0u);
        EXPECT_GT(covered, a.pixels().size() / 2);  // the quads did land in the picture
    }
}

// A suite of its own on the same fixture, so it too is skipped without a display.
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
        // The lambda returns a copy, since its deduced return type drops the reference, so the
        // second Get cannot disturb the measured line.
        const auto& one_line = [&] {
            DrawText u = t;
            u.wrap = false;
            return text.Get(u, 0.5f);
        }();
        const int line_w = one_line.w, line_h = one_line.h;
        const auto& wrapped = text.Get(t, 0.5f);
        // At scale 0.5 the 300 wide rect is 150 output pixels. The unwrapped line must be wider
        // than that, or the text would not need to wrap and the two checks below would show
        // little.
        EXPECT_GT(line_w, 150) << c.text;
        EXPECT_LE(wrapped.w, 150) << c.text;
        // At least two lines high. The Chinese text has no spaces, so it can only meet this and
        // the width limit if lines may break between characters.
        EXPECT_GE(wrapped.h, 2 * line_h) << c.text;
    }
}

TEST(TextSize, GrowsAsFarAsTheBoxAllowsAndNeverBelowItsOwnSize) {
    engine::sdl::FontManager fonts;
    auto measure = [&](const char* text, engine::RectF box, bool wrap, float grow) {
        DrawText t;
        t.text = text;
        t.size = 40;
        t.rect = box;
        t.wrap = wrap;
        t.grow = grow;
        return engine::sdl::MeasureText(fonts, t, 1);
    };
    const engine::RectF roomy{0, 0, 1000, 400};
    const auto own = measure("Upgrade", roomy, false, 1);
    struct Case {
        const char* name;
        engine::RectF box;
        bool wrap;
        float least_w, most_w;  // of the drawn block, in multiples of the text at its own size
    };
    const Case cases[] = {
        {"a roomy box: the whole 150 %", roomy, false, 1.45f, 1.55f},
        {"a box 1.2 times its width: shrinks to fit", {0, 0, own.w * 1.2f, 400}, false, 1.1f, 1.2f},
        {"a line as tall as its own size: hardly grows", {0, 0, 1000, own.h}, false, 0.99f, 1.05f},
        {"a box too small already: its own size", {0, 0, own.w * 0.5f, 400}, false, 0.99f, 1.01f},
    };
    for (const Case& c : cases) {
        const auto grown = measure("Upgrade", c.box, c.wrap, 1.5f);
        EXPECT_GE(grown.w, own.w * c.least_w) << c.name;
        EXPECT_LE(grown.w, own.w * c.most_w + 1) << c.name;
    }
    // A wrapped paragraph takes more lines and a larger size only while it fits the box's height.
    const char* para = "Tap the crystal to make energy and spend it on the parts of the Mechas";
    const engine::RectF column{0, 0, 400, 400};
    const auto small = measure(para, column, true, 1);
    const auto big = measure(para, column, true, 1.5f);
    EXPECT_LE(big.w, column.w + 1);
    EXPECT_LE(big.h, column.h + 1);
    EXPECT_GT(big.h, small.h);
}

TEST(Fonts, EveryCharacterOfMixedTextsHasARealGlyph) {
    engine::sdl::FontManager fonts;
    // Font names are looked up through substitution, so these two pin which file each name leads
    // to.
    EXPECT_NE(fonts.FileFor("Arial").find("Liberation"), std::string::npos);
    EXPECT_NE(fonts.FileFor("DroidSansChinese").find("DroidSansFallback"), std::string::npos);
    // UTF-32 strings, so the loop below visits whole characters rather than the bytes of a UTF-8
    // sequence. Latin and Chinese are mixed so that one text may need more than one file of the
    // chain.
    const std::u32string texts[] = {U"机甲2号已解锁", U"科技革新获得次数:3",
                                    U"Lucky draw 幸运抽奖 x10%"};
    for (const char* name : {"Arial", "DroidSansChinese"}) {
        const auto& chain = fonts.ChainFor(name);
        ASSERT_FALSE(chain.empty()) << name;
        for (const auto& s : texts) {
            for (char32_t cp : s) {
                // The file is chosen for each character, not for each text. The glyph is then
                // checked in the opened font itself, so a fallback that returned a file lacking
                // the character would be caught and not pass as an empty box.
                const std::string& file = fonts.FileWithGlyph(chain, cp, 30);
                TTF_Font* font = fonts.Get(file, 30);
                // Stops before the glyph query, which needs an open font.
                ASSERT_NE(font, nullptr);
                EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp))
                    << name << ": no glyph for U+" << std::hex << unsigned(cp);
            }
        }
    }
}

// Code points of `s` and the advance of each: CJK characters a full `em`, others half of it.
struct Measured {
    std::vector<char32_t> cps;
    std::vector<int> advances;
};
Measured Uniform(const std::u32string& s, int em) {
    Measured m;
    for (char32_t c : s) {
        m.cps.push_back(c);
        m.advances.push_back(c >= 0x2E80 ? em : em / 2);
    }
    return m;
}

std::vector<std::u32string> Lines(const std::u32string& s,
                                  const std::vector<std::pair<size_t, size_t>>& ranges) {
    std::vector<std::u32string> out;
    for (auto [b, e] : ranges) out.push_back(s.substr(b, e - b));
    return out;
}

TEST(TextWrap, ACjkLastLineOfOneOrTwoCharactersTakesSomeFromTheLinesAbove) {
    struct Case {
        const char* what;
        std::u32string text;
        float width;  // in ems of 10 pixels
        std::vector<std::u32string> lines;
    };
    const Case cases[] = {
        {"one left over: two even lines",
         U"触发火种特权后升级部件将不再消耗能量",
         17,
         {U"触发火种特权后升级", U"部件将不再消耗能量"}},
        {"closing punctuation goes with the last character",
         U"我们要尽快进行修复！",
         8,
         {U"我们要尽快", U"进行修复！"}},
        {"three lines stay three",
         U"通过升级点击能量模块使你每次点击获得更多能量呀",
         11,
         {U"通过升级点击能量", U"模块使你每次点击", U"获得更多能量呀"}},
        {"a last line of three is left as it is",
         U"能源晶体是能源的来源之一通过",
         11,
         {U"能源晶体是能源的来源之", U"一通过"}},
        {"one line is not balanced", U"点击进入升级系统", 20, {U"点击进入升级系统"}},
        {"English keeps its short last word", U"Tap it to go on", 6, {U"Tap it to go", U"on"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Measured m = Uniform(c.text, 10);
        EXPECT_EQ(Lines(c.text, engine::sdl::WrapLine(m.cps, m.advances, c.width * 10)), c.lines);
    }
}

TEST(TextWrap, ChineseBubblesOfTheGuidesLeaveNoCharacterAloneWithTheRealFont) {
    // Texts of the tutorial and the guides at the widths and sizes their bubbles give them.
    struct Case {
        std::string text;
        float width;
        int size;
    };
    const Case cases[] = {
        {"触发火种特权后，升级部件将不再消耗能量", 780, 42},
        {"观看广告获取时间旅行，使用时间旅行可获得大量能量", 640, 42},
        {"使用时间旅行功能 可直接收益一定时间内的能量", 640, 42},
        {"通过升级点击能量模块，使你每次点击获得更多能量", 800, 42},
        {"成功充满狂热条！点击下方按钮领取狂热期间双倍奖励", 640, 42},
        {"收集足够的能量后，可解锁修复更强大的机甲", 800, 38},
        {"这是你的能量，如果能量不足将无法修复机甲。", 840, 42},
    };
    engine::sdl::FontManager fonts;
    const auto& chain = fonts.ChainFor("DroidSansChinese");
    ASSERT_FALSE(chain.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<char32_t> cps;
        std::vector<int> advances;
        for (size_t i = 0; i < c.text.size();) {
            const unsigned char b = static_cast<unsigned char>(c.text[i]);
            const int len = b < 0x80 ? 1 : b >> 5 == 6 ? 2 : b >> 4 == 14 ? 3 : 4;
            char32_t cp = len == 1 ? b : b & (0x7F >> len);
            for (int k = 1; k < len; ++k) cp = cp << 6 | (c.text[i + k] & 0x3F);
            i += len;
            int advance = 0;
            TTF_GlyphMetrics32(fonts.Get(fonts.FileWithGlyph(chain, cp, c.size), c.size), cp,
                               nullptr, nullptr, nullptr, nullptr, &advance);
            cps.push_back(cp);
            advances.push_back(advance);
        }
        const auto lines = engine::sdl::WrapLine(cps, advances, c.width);
        ASSERT_GE(lines.size(), 1u);
        for (auto [b, e] : lines) {
            int w = 0;
            for (size_t k = b; k < e; ++k) w += advances[k];
            EXPECT_LE(w, c.width);
        }
        if (lines.size() > 1) {
            EXPECT_GT(lines.back().second - lines.back().first, 2u);
        }
    }
}

}  // namespace
