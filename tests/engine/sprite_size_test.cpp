/*
 * Writes small SVG and PNG files into a scratch asset root and checks the sizes read back. The
 * fixture swaps the global asset root for a per-process temporary folder before a test and
 * restores it afterwards, so game paths resolve against files the test wrote. An unusable file is
 * expected to give an empty optional, not an exception.
 */
#include "engine/sprite_size.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/asset_paths.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class SpriteSizeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("gorvath_sprite_size_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "Sprites");
        saved_root_ = AssetsRoot();
        SetAssetsRoot(dir_);
    }
    void TearDown() override {
        SetAssetsRoot(saved_root_);
        fs::remove_all(dir_);
    }
    fs::path Write(const std::string& name, const std::string& bytes) {
        const fs::path p = dir_ / "Sprites" / name;
        // The stream is a temporary that closes at the semicolon, so the bytes are written out
        // before a reader opens the path. Binary mode keeps the line-ending bytes of the PNG
        // signature untranslated.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    fs::path dir_, saved_root_;
};

std::string PngHeader(uint32_t w, uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    // The explicit length is needed because the literal begins with NUL, which would otherwise end
    // the string at once.
    s += std::string("\0\0\0\x0d", 4) + "IHDR";
    // High byte first: 300 is written as 00 00 01 2C.
    for (uint32_t v : {w, h})
        for (int k = 3; k >= 0; --k) s += char((v >> (8 * k)) & 0xFF);
    s += std::string("\x08\x06\0\0\0", 5);
    return s;
}

TEST_F(SpriteSizeTest, ReadsSvgAndPngSizes) {
    struct Case {
        const char* file;
        std::string bytes;
        std::optional<SpriteDims> want;
    };
    // The PNG cut to 20 bytes keeps 8 of signature, 8 of chunk length and type and 4 of width, so
    // only the height is out of reach.
    const Case cases[] = {
        {"a.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="128" height="64">)",
         SpriteDims{128, 64}},
        {"b.svg", R"(<?xml version="1.0"?><svg width='40px' height='30.5px' viewBox='0 0 4 3'>)",
         SpriteDims{40, 30.5f}},
        {"c.svg", R"(<svg viewBox="0 0 256 96" xmlns="http://www.w3.org/2000/svg">)",
         SpriteDims{256, 96}},
        {"d.svg", R"(<svg width="100%" height="100%" viewBox="0,0,48,24">)", SpriteDims{48, 24}},
        // "stroke-width" must not be read as the width.
        {"e.svg", R"(<svg stroke-width="3" viewBox="0 0 10 20">)", SpriteDims{10, 20}},
        {"f.svg", R"(<svg>)", std::nullopt},
        {"g.svg", "not an image", std::nullopt},
        {"h.png", PngHeader(300, 150), SpriteDims{300, 150}},
        {"i.png", PngHeader(0, 150), std::nullopt},
        {"j.png", PngHeader(300, 150).substr(0, 20), std::nullopt},
        // Sizes no texture can have: infinite, not a number, absurdly large.
        {"k.svg", R"(<svg width="inf" height="5">)", std::nullopt},
        {"l.svg", R"(<svg viewBox="0 0 nan 5">)", std::nullopt},
        {"m.svg", R"(<svg width="1e30" height="1e30">)", std::nullopt},
        {"n.svg", R"(<svg width="inf" height="5" viewBox="0 0 8 5">)", SpriteDims{8, 5}},
        {"o.png", PngHeader(0x7fffffff, 150), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadSpriteFileSize(Write(c.file, c.bytes)), c.want) << c.file;
    }
}

TEST_F(SpriteSizeTest, GamePathPrefersTheSvgAndMissingIsNothing) {
    Write("icon.svg", R"(<svg width="10" height="20">)");
    Write("icon.png", PngHeader(99, 99));
    // The two files differ in size, so 10 by 20 shows that the SVG was read.
    EXPECT_EQ(SpriteSize("Sprites/icon"), (SpriteDims{10, 20}));
    EXPECT_EQ(SpriteSize("Sprites/none"), std::nullopt);
    EXPECT_EQ(SpriteSize("../Sprites/icon"), std::nullopt);
}

}  // namespace
}  // namespace engine
