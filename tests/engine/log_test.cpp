// The log file stays small: it starts again beside one older file at its size limit, long values
// are cut for the log, and debug lines appear only when asked for.
#include "engine/log.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LogFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("gorvath-log-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "gorvath.log").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::string path;
};

TEST_F(LogFileTest, RotatesAtItsLimitKeepingOneOlderFile) {
    {
        engine::FileSink sink(path, 4096);
        for (int i = 0; i < 1000; ++i)
            sink.Write(engine::LogLevel::Log, "line " + std::to_string(i));
    }
    EXPECT_LT(fs::file_size(path), 4096u + 200);
    EXPECT_GE(fs::file_size(path + ".1"), 4096u);
    EXPECT_LT(fs::file_size(path + ".1"), 4096u + 200);
    EXPECT_FALSE(fs::exists(path + ".2"));
    EXPECT_NE(ReadBytes(path).find("line 999"), std::string::npos);

    // A file already past its limit when the game starts is moved aside first.
    std::ofstream(path, std::ios::app) << std::string(5000, 'x');
    {
        engine::FileSink sink(path, 4096);
        sink.Write(engine::LogLevel::Error, "fresh");
    }
    EXPECT_LT(fs::file_size(path), 200u);
    EXPECT_NE(ReadBytes(path + ".1").find(std::string(5000, 'x')), std::string::npos);
}

TEST(LogClipTest, LongValuesAreCutOnACharacterBoundaryWithTheirSize) {
    EXPECT_EQ(engine::Clip("short"), "short");
    const std::string big(10 << 20, '9');
    const std::string cut = engine::Clip(big);
    EXPECT_LT(cut.size(), 400u);
    EXPECT_NE(cut.find("10485760 bytes"), std::string::npos);
    // "能" is three bytes: a cut inside it falls back to before it.
    EXPECT_EQ(engine::Clip("ab能量", 3), "ab... (8 bytes)");
}

TEST(LogDebugTest, DebugLinesOnlyWhenAskedFor) {
    engine::ScopedLogCapture log;
    engine::Debug::LogDebug("tap 1");
    EXPECT_FALSE(log->Contains("tap 1"));
    engine::Debug::SetDebugLines(true);
    engine::Debug::LogDebug("tap 2");
    engine::Debug::SetDebugLines(false);
    EXPECT_TRUE(log->Contains("tap 2"));
}

}  // namespace
