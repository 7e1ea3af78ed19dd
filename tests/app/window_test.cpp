// Runs the real gorvath executable and judges what it leaves behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/demo_frame.h"
#include "tests/app/png_probe.h"

namespace {

namespace fs = std::filesystem;
using gorvath_test::PngProbe;
using gorvath_test::Rgb;

// Each test starts the built program through the shell as a separate process and judges its exit
// code, stderr, log file and screenshots. Gorvath() builds the command line and returns the first
// two as an ExeRun; LogFile() and PngProbe read the rest from the test's own folder. Places in a
// shot are given in canvas coordinates with a scale, 0.5 when the 1080 wide canvas is shot at 540
// pixels. Tests that need a window skip without a display, and the headless ones run with DISPLAY
// removed.
struct ExeRun {
    int rc = -1;
    std::string err;
};

class GorvathExe : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::path(GORVATH_BINARY_DIR) / "test_app_out" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Emptied before the test, so a picture or log left by an earlier run cannot pass for a
        // new one. The folder carries the test's name, which keeps the tests out of each other's
        // files.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    static bool HaveDisplay() {
        const char* d = std::getenv("DISPLAY");
        // An empty DISPLAY counts as none, just like an unset one. The pointer is tested first
        // because getenv returns null for an unset variable.
        return d && *d;
    }
    // Runs gorvath with `args` (and a save in the test's folder), capturing stderr; `env`
    // holds extra VAR=value settings.
    ExeRun Gorvath(const std::string& args, bool no_display = false,
                   const std::string& env = "") const {
        const fs::path err = dir_ / "stderr.txt";
        // The paths added here stand in single quotes, so they must not contain one themselves.
        // `args` and `env` go in as they are: callers quote their own paths, and the shell splits
        // the rest into words.
        const std::string cmd = std::string("env ") + (no_display ? "-u DISPLAY " : "") +
                                "SDL_AUDIODRIVER=dummy " + env + " '" GORVATH_EXE "' --save '" +
                                (dir_ / "save.db").string() + "' " + args + " 2>'" + err.string() +
                                "'";
        ExeRun r;
        const int status = std::system(cmd.c_str());
        // system() returns a wait status, not the exit code. A process ended by a signal gives -1,
        // or a code above 128 if the shell reports the signal; neither equals the 0 or 2 that the
        // tests expect.
        r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // The redirect truncates the file at each start, so when a test runs the program several
        // times each result holds just its own stderr.
        std::ifstream in(err);
        std::stringstream ss;
        ss << in.rdbuf();
        r.err = ss.str();
        return r;
    }
    // A log that was not written reads as an empty string, so the callers' searches fail as
    // ordinary expectations.
    std::string LogFile() const {
        std::ifstream in(dir_ / "gorvath.log");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir_;
};

TEST_F(GorvathExe, DemoScreenshotShowsEveryTextAndImage) {
    if (!HaveDisplay()) GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";
    const fs::path png = dir_ / "demo.png";
    const ExeRun r = Gorvath("--demo --screenshot '" + png.string() + "'");
    ASSERT_EQ(r.rc, 0) << r.err;
    PngProbe probe(png);
    ASSERT_TRUE(probe.ok());
    EXPECT_EQ(probe.w(), 540);
    EXPECT_EQ(probe.h(), 960);
    EXPECT_GT(probe.DistinctColours(), 500u) << "the frame looks blank";
    EXPECT_NE(LogFile().find("screenshot written to"), std::string::npos);

    // Every unclipped text leaves ink of its own colour inside its rect.
    const engine::DrawList demo = gorvath_app::DemoFrame();
    // A clipped text may be cut away completely, so it proves nothing by having no ink. Clips can
    // nest, which is why a depth is counted and not a flag.
    int checked = 0, clip_depth = 0;
    for (const auto& cmd : demo.commands) {
        if (std::holds_alternative<engine::PushClip>(cmd)) ++clip_depth;
        if (std::holds_alternative<engine::PopClip>(cmd)) --clip_depth;
        const auto* t = std::get_if<engine::DrawText>(&cmd);
        if (!t || clip_depth > 0) continue;
        EXPECT_GT(probe.CountNear(t->rect, 0.5f, gorvath_test::ToRgb(t->color), 30), 40)
            << "no ink for \"" << t->text << "\"";
        ++checked;
    }
    // Guards the loop itself: if the demo had no unclipped texts, it would pass without having
    // looked at anything.
    EXPECT_GE(checked, 5);
    // The red run of the rich text, and the gold Chinese line.
    EXPECT_GT(probe.CountNear(engine::RectF{60, 490, 960, 80}, 0.5f, Rgb{255, 80, 80}, 30), 20);
}

TEST_F(GorvathExe, SceneFileIsRunAndDrawn) {
    if (!HaveDisplay()) GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";
    const std::string assets = std::string(GORVATH_SOURCE_DIR) + "/tests/fixtures/window_assets";
    const fs::path png = dir_ / "scene.png";
    const ExeRun r = Gorvath("--assets '" + assets + "' --scene Scenes/WindowTest --screenshot '" +
                             png.string() + "'");
    ASSERT_EQ(r.rc, 0) << r.err;
    PngProbe probe(png);
    ASSERT_TRUE(probe.ok());
    // Canvas rects (y down) of the scene's objects, at half size in the shot.
    EXPECT_GT(probe.CountNear(engine::RectF{0, 100, 1080, 200}, 0.5f, Rgb{255, 255, 255}, 30), 100)
        << "English title";
    EXPECT_GT(probe.CountNear(engine::RectF{0, 400, 1080, 160}, 0.5f, Rgb{255, 208, 64}, 30), 100)
        << "Chinese line";
    EXPECT_GT(probe.CountNear(engine::RectF{340, 1060, 400, 80}, 0.5f, Rgb{32, 192, 64}, 20), 1000)
        << "badge sprite, green edge";
    EXPECT_GT(probe.CountNear(engine::RectF{500, 1220, 80, 80}, 0.5f, Rgb{255, 255, 255}, 20), 300)
        << "badge sprite, white middle";
    // At half size this rect is 540 x 100, or 54000 pixels, so about three quarters of it must
    // have the backdrop's colour. The narrower colour margin keeps other dark shades from being
    // counted.
    EXPECT_GT(probe.CountNear(engine::RectF{0, 1700, 1080, 200}, 0.5f, Rgb{26, 26, 77}, 4), 40000)
        << "backdrop";

    // The scene's file, by its path on disk, is the same scene.
    const fs::path by_file = dir_ / "by_file.png";
    const ExeRun file = Gorvath("--assets '" + assets + "' --scene '" + assets +
                                "/Scenes/WindowTest.json' --screenshot '" + by_file.string() + "'");
    ASSERT_EQ(file.rc, 0) << file.err;
    // Compares exact counts of title pixels, not thresholds, since one scene drawn twice should
    // leave the same ink.
    EXPECT_EQ(
        PngProbe(by_file).CountNear(engine::RectF{0, 100, 1080, 200}, 0.5f, Rgb{255, 255, 255}, 30),
        probe.CountNear(engine::RectF{0, 100, 1080, 200}, 0.5f, Rgb{255, 255, 255}, 30));

    // The frame limit lets the program end by itself even if it carried on without the scene, so a
    // failure shows as a wrong exit code and not as a hanging test.
    const ExeRun missing = Gorvath("--assets '" + assets + "' --scene Scenes/Nowhere --frames 1");
    EXPECT_EQ(missing.rc, 2);
    EXPECT_NE(missing.err.find("Scenes/Nowhere"), std::string::npos) << missing.err;
}

TEST_F(GorvathExe, BrokenSceneFileExitsWithTwoNamingTheFile) {
    // Files a modder or translator might leave behind: a number past a double, one past a
    // float, objects nested far deeper than any screen.
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    std::string deep;
    // Each object opens inside the previous one's children array, with one leaf in the middle and
    // as many closings after it. The text is well-formed JSON, so its depth is the only thing to
    // complain about.
    for (int i = 0; i < 20000; ++i) deep += R"({"name":"N","children":[)";
    deep += R"({"name":"L"})";
    for (int i = 0; i < 20000; ++i) deep += "]}";
    // 1e999 is beyond the largest double, about 1.8e308, and must be reported as a number
    // overflow. 1e300 fits a double but not a float, whose limit is about 3.4e38, so there the
    // message must name the place in the document.
    const Case cases[] = {
        {"Overflow", R"({"objects":[{"name":"A","rect":{"rotation":1e999}}]})", "number overflow"},
        {"FloatRange", R"({"objects":[{"name":"A","rect":{"rotation":1e300}}]})",
         "/objects/0/rect/rotation"},
        {"Deep", R"({"objects":[)" + deep + "]}", "nested deeper"},
    };
    const fs::path assets = dir_ / "assets";
    fs::create_directories(assets / "Scenes");
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, which puts the whole file on
        // disk before the program is started.
        std::ofstream(assets / "Scenes" / (std::string(c.name) + ".json")) << c.text;
        const ExeRun r = Gorvath("--headless --assets '" + assets.string() + "' --scene Scenes/" +
                                     c.name + " --frames 1",
                                 true);
        EXPECT_EQ(r.rc, 2) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(std::string("Scenes/") + c.name + ".json"), std::string::npos)
            << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.name << ": " << r.err;
    }
}

TEST_F(GorvathExe, WindowShapeScalesAndLetterboxesTheCanvas) {
    if (!HaveDisplay()) GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";
    struct Case {
        const char* window;
        int png_w, png_h;
    };
    // The canvas is 1080 x 1920, and the expected shot is the largest area of that shape inside
    // the window. A width of 300 gives 300 * 16 / 9 = 533.3, cut to 533; a height of 960 gives 960
    // * 9 / 16 = 540.
    const Case cases[] = {
        {"300x600", 300, 533},  // wider than the canvas: bars above and below
        {"800x960", 540, 960},  // taller: bars at the sides
        {"270x480", 270, 480},  // exactly a quarter
    };
    for (const auto& c : cases) {
        const fs::path png = dir_ / (std::string(c.window) + ".png");
        const ExeRun r = Gorvath("--demo --frames 2 --window " + std::string(c.window) +
                                 " --screenshot '" + png.string() + "'");
        ASSERT_EQ(r.rc, 0) << c.window << "\n" << r.err;
        PngProbe probe(png);
        ASSERT_TRUE(probe.ok()) << c.window;
        EXPECT_EQ(probe.w(), c.png_w) << c.window;
        EXPECT_EQ(probe.h(), c.png_h) << c.window;
        // The shot is the canvas alone: its corners are not the black bars.
        const int black =
            probe.CountNear(0, 0, 3, 3, Rgb{0, 0, 0}, 2) +
            probe.CountNear(probe.w() - 3, probe.h() - 3, probe.w(), probe.h(), Rgb{0, 0, 0}, 2);
        // Bars above and below as well as bars at the sides would reach the top left or bottom
        // right corner, so two 3 x 3 squares cover both shapes.
        EXPECT_EQ(black, 0) << c.window;
    }
}

TEST_F(GorvathExe, TheTutorialsHoleIsDrawnOverItsTargetAtAnyWindowShape) {
    if (!HaveDisplay()) GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";
    // Mean brightness of a canvas rect in the shot, `scale` PNG pixels per canvas pixel.
    auto brightness = [](const PngProbe& p, engine::RectF r, float scale) {
        // The three channels are added up, so full white is 765 and not 255. The limit of 60 used
        // further down therefore means 20 per channel.
        double sum = 0;
        int n = 0;
        for (int y = int(r.y * scale); y < int((r.y + r.h) * scale); ++y)
            for (int x = int(r.x * scale); x < int((r.x + r.w) * scale); ++x) {
                const Rgb c = p.At(x, y);
                sum += c.r + c.g + c.b;
                ++n;
            }
        // A band too thin to cover a pixel gives 0 instead of a division by zero. As an inside
        // band it then fails its comparison, as 0 is not greater than three times the outside.
        return n ? sum / n : 0.0;
    };
    // Steps the player is led through, in order, each shot once its hole is up; the last one
    // is the run's own screenshot.
    struct Step {
        const char* name;
        const char* target;
    };
    const Step steps[] = {
        {"step1", "Canvas/Bot/MainScreen/BotPanel/Scroll View/Content/right1/Row0/ID:111"},
        {"click", "Canvas/Bot/MainScreen/TopPanel/Click"},
        {"step4", "Canvas/Bot/MainScreen/LeftPanel/button_Left3"},
        {"step901", "Canvas/Bot/MainScreen/BotPanel/Tabs/Tab5"},
    };
    // One run goes through all four steps, so the frames must last until the final hole is up; the
    // closing screenshot is the picture of that step.
    std::string args = "--frames 450";
    for (const Step& s : steps) args += std::string(" --tutorial-step ") + s.name;
    const char* windows[] = {"300x600", "800x960"};  // bars above and below, then at the sides
    for (const char* window : windows) {
        SCOPED_TRACE(window);
        // Without a save the second window starts the tutorial from the beginning again. The old
        // log goes too, or the search below could find the first window's lines.
        fs::remove(dir_ / "save.db");
        fs::remove(dir_ / "gorvath.log");
        const std::string stem = std::string("hole_") + window;
        const ExeRun r = Gorvath(args + " --window " + window + " --screenshot '" +
                                 (dir_ / (stem + ".png")).string() + "'");
        ASSERT_EQ(r.rc, 0) << r.err;
        const std::string log = LogFile();
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            // The space after the path keeps it from matching a longer path that merely begins
            // with it.
            const size_t at = log.find(std::string("tutorial hole over ") + step.target + " ");
            ASSERT_NE(at, std::string::npos) << log;
            engine::RectF t, h;
            // The search starts at this step's entry, so the numbers are its own. All eight must
            // be read: the target's rect first, then the hole's, both in canvas pixels.
            ASSERT_EQ(std::sscanf(log.c_str() + log.find("drawn at", at),
                                  "drawn at %f %f %f %f, hole at %f %f %f %f", &t.x, &t.y, &t.w,
                                  &t.h, &h.x, &h.y, &h.w, &h.h),
                      8);
            EXPECT_NEAR(h.x, t.x, 1);
            EXPECT_NEAR(h.y, t.y, 1);
            EXPECT_NEAR(h.w, t.w, 1);
            EXPECT_NEAR(h.h, t.h, 1);
            // The last step is recognised by its address in the array, so `step` must remain a
            // reference; a copy would never match. Its shot is, for instance, hole_300x600.png,
            // while an earlier one is hole_300x600_step1.png.
            const bool last = &step == &steps[std::size(steps) - 1];
            PngProbe shot(dir_ / (last ? stem + ".png" : stem + "_" + step.name + ".png"));
            ASSERT_TRUE(shot.ok());
            // A 300 pixel wide shot gives 0.28, which leaves about 3 PNG pixels of a 12 pixel
            // band; a 540 wide one gives 0.5 and 6 pixels.
            const float scale = float(shot.w()) / 1080;
            // Bands 12 canvas pixels wide just inside and just outside the target's top and
            // left edges (the steps' pointers and texts sit elsewhere): lit inside, dimmed out.
            const float b = 12, gap = 6;
            const engine::RectF inside_top{t.x + gap, t.y + gap, t.w - 2 * gap, b};
            const engine::RectF outside_top{t.x, t.y - gap - b, t.w, b};
            const engine::RectF inside_left{t.x + gap, t.y + gap, b, t.h - 2 * gap};
            const engine::RectF outside_left{t.x - gap - b, t.y, b, t.h};
            EXPECT_GT(brightness(shot, inside_top, scale),
                      3 * brightness(shot, outside_top, scale));
            EXPECT_GT(brightness(shot, inside_left, scale),
                      3 * brightness(shot, outside_left, scale));
            EXPECT_LT(brightness(shot, outside_top, scale), 60) << "the overlay dims the game";
        }
    }
}

// The attack's alarm glows red at the edges of the screen and leaves the Mecha in the middle
// to its own colours.
TEST_F(GorvathExe, TheTutorialsAttackGlowsRedAtTheEdges) {
    if (!HaveDisplay()) GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";
    // Shot on the way to the next step, as "attack_step02.png".
    const ExeRun r = Gorvath(
        "--frames 450 --tutorial-step step02 --tutorial-step step03 "
        "--screenshot '" +
        (dir_ / "attack.png").string() + "'");
    ASSERT_EQ(r.rc, 0) << r.err;
    PngProbe shot(dir_ / "attack_step02.png");
    ASSERT_TRUE(shot.ok());
    // Mean colour of a band down each side, in the shot's pixels (half the canvas).
    for (const int x0 : {0, shot.w() - 30}) {
        SCOPED_TRACE(x0);
        double red = 0, green = 0, blue = 0;
        int n = 0;
        for (int y = shot.h() / 4; y < shot.h() * 3 / 4; ++y)
            for (int x = x0; x < x0 + 30; ++x) {
                const Rgb c = shot.At(x, y);
                red += c.r;
                green += c.g;
                blue += c.b;
                ++n;
            }
        red /= n;
        green /= n;
        blue /= n;
        EXPECT_GT(red, 50) << "red " << red << " green " << green << " blue " << blue;
        EXPECT_GT(red, 2 * std::max(green, blue));
    }
}

// The intro shows the Mecha's stage on the bare sky: it fades into it above and below instead
// of ending in a line across the screen.
TEST_F(GorvathExe, TheIntrosStageHasNoHardEdges) {
    if (!HaveDisplay()) GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";
    const fs::path png = dir_ / "intro.png";
    const ExeRun r =
        Gorvath("--frames 120 --tutorial-step step0 --screenshot '" + png.string() + "'");
    ASSERT_EQ(r.rc, 0) << r.err;
    PngProbe shot(png);
    ASSERT_TRUE(shot.ok());
    const float scale = float(shot.w()) / 1080;  // the canvas is 1080 wide
    // The brightness of a row, across bands down both sides where the Mecha does not stand.
    const int band = shot.w() / 5;
    auto row = [&](int y) {
        double sum = 0;
        for (int x = 0; x < band; ++x)
            for (int xx : {x, shot.w() - 1 - x}) {
                const Rgb c = shot.At(xx, y);
                sum += (c.r + c.g + c.b) / 3.0;
            }
        return sum / (2 * band);
    };
    // The stage's top and bottom on the canvas, where the top bar and the upgrade menu meet it.
    for (const float edge : {330.0f, 1160.0f}) {
        SCOPED_TRACE(edge);
        const int y0 = int(edge * scale);
        double step = 0;
        for (int y = y0 - 15; y < y0 + 15; ++y)
            step = std::max(step, std::abs(row(y + 1) - row(y)));
        EXPECT_LT(step, 3.0) << "a line across the sky";
    }
}

TEST_F(GorvathExe, BadCommandLinesAreRefusedWithUsage) {
    // The value nan is worth its own case: parsers such as strtod accept it as a number, and a
    // check like x < 0 is false for it.
    const char* cases[] = {
        "--frames 0",
        "--frames three",
        "--window 540",
        "--window 0x960",
        "--bogus",
        "--scene",
        "--headless --screenshot x.png",
        "--headless --simulate 1m --boxes -1",
        "--headless --simulate 1m --boxes two",
        "--headless --simulate 1m --boxes nan",
    };
    for (const char* args : cases) {
        const ExeRun r = Gorvath(args, /*no_display=*/true);
        EXPECT_EQ(r.rc, 2) << args;
        // The exit code alone would not do, because a scene that cannot be loaded also ends with
        // 2.
        EXPECT_NE(r.err.find("usage: gorvath"), std::string::npos) << args << "\n" << r.err;
    }
}

TEST_F(GorvathExe, HeadlessRunsWithoutAnyDisplayOrSound) {
    // Gorvath() puts `env` after its own dummy driver, and the later setting of the same variable
    // wins, so this run really gets none.
    const ExeRun r = Gorvath("--headless --frames 5", /*no_display=*/true, "SDL_AUDIODRIVER=none");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(LogFile().find("headless run: 5 frames"), std::string::npos) << LogFile();
}

}  // namespace
