// The packaged SVG sprites: every picture the game names exists, keeps to what the SVG
// rasteriser of SDL2_image draws, and draws something at its native size.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSprites = fs::path(GORVATH_ASSETS_DIR) / "Sprites";

std::vector<fs::path> AllSprites() {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(kSprites)) {
        if (e.is_regular_file() && e.path().extension() == ".svg") out.push_back(e.path());
    }
    // Directory iteration has no fixed order; sorting keeps failures in the same order from run to
    // run.
    std::sort(out.begin(), out.end());
    return out;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

int Attribute(const std::string& svg, const char* name) {
    std::smatch m;
    // The pattern stays inside the opening svg tag, since [^>]* cannot cross its end, and the
    // whitespace before the name keeps "width" from matching "stroke-width". Whole numbers alone
    // are accepted: "48px" or "48.5" gives -1, which the caller's size check turns into a failure.
    const std::regex re(std::string("<svg[^>]*\\s") + name + "=\"([0-9]+)\"");
    return std::regex_search(svg, m, re) ? std::stoi(m[1]) : -1;
}

// Problems the rasteriser would hide: what it ignores, and references it cannot resolve.
std::vector<std::string> RuleBreaks(const std::string& svg) {
    std::vector<std::string> breaks;
    for (const char* banned : {"<text", "<filter", "filter=", "xlink:href", "<use", "<style",
                               "<clipPath", "<mask", "<image", "<pattern"}) {
        // A plain substring search, so a banned word inside an XML comment counts too.
        if (svg.find(banned) != std::string::npos) breaks.push_back(std::string("has ") + banned);
    }
    const std::regex ref("url\\(#([^)]+)\\)");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), ref); it != std::sregex_iterator();
         ++it) {
        const auto defined = svg.find("id=\"" + (*it)[1].str() + "\"");
        // Both positions count from the start of the document, so a definition further along than
        // its first use is reported just like a missing one.
        if (defined == std::string::npos || defined > static_cast<size_t>(it->position())) {
            breaks.push_back("uses #" + (*it)[1].str() + " before defining it");
        }
    }
    // Bare fractions in a gradient are read as pixels unless the gradient is in user space.
    const std::regex gradient("<(linear|radial)Gradient[^>]*>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), gradient);
         it != std::sregex_iterator(); ++it) {
        const std::string tag = it->str();
        // A value counts as bare when digits and dots run up to the closing quote: x2="1" is
        // caught, x2="100%" is not. A gradient in user space is exempt, as pixels are what it
        // means there.
        if (tag.find("gradientUnits=\"userSpaceOnUse\"") == std::string::npos &&
            std::regex_search(tag, std::regex("\\s(x1|y1|x2|y2|cx|cy|r|fx|fy)=\"[0-9.]+\""))) {
            breaks.push_back("gradient with fractional coordinates: " + tag);
        }
    }
    return breaks;
}

TEST(SpritesTest, EveryPictureTheGameNamesIsPackaged) {
    std::vector<std::string> names = {
        "UI525/battery_ic",       "UI525/ad",        "UI525/diamond",
        "UI525/time machine_ic4", "UI525/passcd_ic", "UI525/energy develop_ic",
        "UI525/fire wand_ic_s 1",
    };
    for (int r = 1; r <= 5; ++r) names.push_back("RoboMap/R" + std::to_string(r));
    for (const char* system : {"mecha", "armour", "weapon", "power"}) {
        for (int slot = 1; slot <= 7; ++slot) {
            names.push_back(std::string("PartIcons/") + system + "_" + std::to_string(slot));
        }
    }
    for (const auto& name : names) {
        EXPECT_TRUE(fs::is_regular_file(kSprites / (name + ".svg"))) << "Sprites/" << name;
    }
}

TEST(SpritesTest, KeepToWhatTheRasteriserDraws) {
    const auto sprites = AllSprites();
    // Keeps the loop from passing on an empty folder. Forty is the count of names required by the
    // test above: 7 screen pictures, 5 robots and 4 * 7 part icons.
    ASSERT_GE(sprites.size(), 40u);
    for (const auto& file : sprites) {
        const auto breaks = RuleBreaks(Read(file));
        EXPECT_TRUE(breaks.empty()) << file << ": " << testing::PrintToString(breaks);
    }
}

TEST(SpritesTest, RuleCheckCatchesTheUsualMistakes) {
    struct Case {
        const char* svg;
        bool clean;
    };
    // The second case defines its gradient after using it, and the third has bare fractions. The
    // fourth is the third's gradient in percentages, so it passes. The last breaks two rules, the
    // filter attribute and an undefined reference, but the check asks just whether the list is
    // empty.
    const Case cases[] = {
        {R"x(<svg><defs><linearGradient id="a" gradientUnits="userSpaceOnUse" x1="0" y1="0"/>)x"
         R"x(</defs><rect fill="url(#a)"/></svg>)x",
         true},
        {R"x(<svg><rect fill="url(#a)"/><linearGradient id="a" x1="0%" x2="100%"/></svg>)x", false},
        {R"x(<svg><linearGradient id="a" x1="0" y1="0" x2="1" y2="0"/><rect fill="url(#a)"/></svg>)x",
         false},
        {R"x(<svg><linearGradient id="a" x1="0%" x2="100%"/><rect fill="url(#a)"/></svg>)x", true},
        {R"x(<svg><text x="1">Gems</text></svg>)x", false},
        {R"x(<svg><rect filter="url(#f)"/></svg>)x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(RuleBreaks(c.svg).empty(), c.clean) << c.svg;
}

TEST(SpritesTest, DrawSomethingAtTheirNativeSize) {
    for (const auto& file : AllSprites()) {
        SCOPED_TRACE(file.string());
        const std::string svg = Read(file);
        const int w = Attribute(svg, "width"), h = Attribute(svg, "height");
        ASSERT_GT(w, 0);
        ASSERT_GT(h, 0);
        SDL_Surface* loaded = IMG_Load(file.c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        // RGBA32 means the bytes lie in the order red, green, blue, alpha on either byte order,
        // which is why alpha is read at offset 3 below.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        // Freed before the conversion is checked, so a failed assertion does not leak the loaded
        // surface.
        SDL_FreeSurface(loaded);
        ASSERT_NE(rgba, nullptr);
        EXPECT_EQ(rgba->w, w);
        EXPECT_EQ(rgba->h, h);
        size_t covered = 0;
        for (int y = 0; y < rgba->h; ++y) {
            // Rows are stepped by pitch, which is in bytes and may exceed four times the width.
            const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) covered += row[4 * x + 3] > 32;
        }
        SDL_FreeSurface(rgba);
        // Even the frame-only panel covers a few percent of its box.
        EXPECT_GT(covered, static_cast<size_t>(w) * static_cast<size_t>(h) / 50);
    }
}

}  // namespace
