// Runs the real gorvath executable and judges what it leaves behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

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

struct ExeRun {
    int rc = -1;
    std::string err;
};

class GorvathExe : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::path(GORVATH_BINARY_DIR) / "test_app_out" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    static bool HaveDisplay() {
        const char* d = std::getenv("DISPLAY");
        return d && *d;
    }
    // Runs gorvath with `args` (and a save in the test's folder), capturing stderr; `env`
    // holds extra VAR=value settings.
    ExeRun Gorvath(const std::string& args, bool no_display = false,
                   const std::string& env = "") const {
        const fs::path err = dir_ / "stderr.txt";
        const std::string cmd = std::string("env ") + (no_display ? "-u DISPLAY " : "") +
                                "SDL_AUDIODRIVER=dummy " + env + " '" GORVATH_EXE "' --save '" +
                                (dir_ / "save.db").string() + "' " + args + " 2>'" + err.string() +
                                "'";
        ExeRun r;
        const int status = std::system(cmd.c_str());
        r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(err);
        std::stringstream ss;
        ss << in.rdbuf();
        r.err = ss.str();
        return r;
    }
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
    EXPECT_GT(probe.CountNear(engine::RectF{0, 1700, 1080, 200}, 0.5f, Rgb{26, 26, 77}, 4), 40000)
        << "backdrop";

    const ExeRun missing = Gorvath("--assets '" + assets + "' --scene Scenes/Nowhere --frames 1");
    EXPECT_EQ(missing.rc, 1);
    EXPECT_NE(missing.err.find("Scenes/Nowhere"), std::string::npos) << missing.err;
}

TEST_F(GorvathExe, WindowShapeScalesAndLetterboxesTheCanvas) {
    if (!HaveDisplay()) GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";
    struct Case {
        const char* window;
        int png_w, png_h;
    };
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
        EXPECT_EQ(black, 0) << c.window;
    }
}

TEST_F(GorvathExe, BadCommandLinesAreRefusedWithUsage) {
    const char* cases[] = {
        "--frames 0",
        "--frames three",
        "--window 540",
        "--window 0x960",
        "--bogus",
        "--scene",
        "--headless --screenshot x.png",
    };
    for (const char* args : cases) {
        const ExeRun r = Gorvath(args, /*no_display=*/true);
        EXPECT_EQ(r.rc, 2) << args;
        EXPECT_NE(r.err.find("usage: gorvath"), std::string::npos) << args << "\n" << r.err;
    }
}

TEST_F(GorvathExe, HeadlessRunsWithoutAnyDisplayOrSound) {
    const ExeRun r = Gorvath("--headless --frames 5", /*no_display=*/true, "SDL_AUDIODRIVER=none");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(LogFile().find("headless run: 5 frames"), std::string::npos) << LogFile();
}

}  // namespace
