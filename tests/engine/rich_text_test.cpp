/*
 * Checks the colour parser and the markup parser, which turns one string into lines of styled
 * runs. Several tests are tables of input and expected result; Texts flattens the lines so that
 * the split into runs can be compared as strings, and styles are then compared run by run. A tag
 * changes one part of the style and takes the rest from the style around it, starting with the
 * base style passed in.
 */
#include "engine/rich_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

const Color kWhite{1, 1, 1, 1};
const Color kRed{1, 0, 0, 1};
const TextStyle kBase{kWhite, 30};

// Lines as "text|text" per line for compact comparisons; styles are checked separately.
std::vector<std::string> Texts(const std::vector<RichLine>& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines) {
        std::string s;
        // A line without runs and a line with one empty run both come out as "", so the tables
        // don't tell them apart.
        for (size_t i = 0; i < line.runs.size(); ++i) s += (i ? "|" : "") + line.runs[i].text;
        out.push_back(s);
    }
    return out;
}

TEST(ParseColor, NamesAndHexForms) {
    struct Case {
        const char* in;
        std::optional<Color> want;
    };
    // Six digits give alpha 1; a fourth pair is the alpha, so 80 hex is 128 / 255.
    const Case cases[] = {
        {"red", kRed},
        {"RED", kRed},
        {"yellow", Color{1, 1, 0, 1}},
        {"#FF0000", kRed},
        {"#ff000080", Color{1, 0, 0, 128.f / 255.f}},
        {"#00000000", Color{0, 0, 0, 0}},
        {"#FF00", std::nullopt},     // too short
        {"#FF0000F", std::nullopt},  // odd length
        {"#GG0000", std::nullopt},   // not hex
        {"reddish", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseColor(c.in), c.want) << c.in;
    }
}

TEST(ParseRichText, LineBreaks) {
    struct Case {
        const char* in;
        std::vector<std::string> want;
    };
    // "\r\n" is one break, a lone "\r" or "\n" is one too, and a break at the end opens an empty
    // line: "\n\r\n" has two breaks and so three lines.
    const Case cases[] = {
        {"", {""}},
        {"one", {"one"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n", {"a", ""}},
        {"\n\r\n", {"", "", ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Texts(ParseRichText(c.in, kBase)), c.want) << c.in;
    }
}

TEST(ParseRichText, ColorAndSizeTagsStyleTheirRuns) {
    auto lines = ParseRichText("Energy <color=red>x2</color> for <size=50>30</size>s", kBase);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(Texts(lines), (std::vector<std::string>{"Energy |x2| for |30|s"}));
    const auto& runs = lines[0].runs;
    EXPECT_EQ(runs[0].style, kBase);
    EXPECT_EQ(runs[1].style, (TextStyle{kRed, 30}));
    EXPECT_EQ(runs[2].style, kBase);
    EXPECT_EQ(runs[3].style, (TextStyle{kWhite, 50}));
    EXPECT_EQ(runs[4].style, kBase);
}

TEST(ParseRichText, NestedTagsAndStylesAcrossLineBreaks) {
    auto lines =
        ParseRichText("<color=#00FF00>科技<size=40>革新\r\n获得</size>次数</color>:3", kBase);
    // The break splits the size 40 text into two runs, and both open tags stay in force on the
    // second line.
    ASSERT_EQ(Texts(lines), (std::vector<std::string>{"科技|革新", "获得|次数|:3"}));
    const Color green{0, 1, 0, 1};
    EXPECT_EQ(lines[0].runs[0].style, (TextStyle{green, 30}));
    EXPECT_EQ(lines[0].runs[1].style, (TextStyle{green, 40}));
    EXPECT_EQ(lines[1].runs[0].style, (TextStyle{green, 40}));
    EXPECT_EQ(lines[1].runs[1].style, (TextStyle{green, 30}));
    EXPECT_EQ(lines[1].runs[2].style, kBase);
}

TEST(ParseRichText, UnpairedOrMalformedTagsStayAsText) {
    struct Case {
        const char* in;
        std::string want;
    };
    // A tag that can't be used stays in the text together with its partner.
    const Case cases[] = {
        {"<color=red>never closed", "<color=red>never closed"},
        {"stray</color> close", "stray</color> close"},
        {"<color=nope>x</color>", "<color=nope>x</color>"},
        {"<size=0>x</size>", "<size=0>x</size>"},
        {"<size=12px>x</size>", "<size=12px>x</size>"},
        {"<b>bold</b>", "<b>bold</b>"},
        {"1 < 2 > 0", "1 < 2 > 0"},
        {"<color=red", "<color=red"},
        // Crossed tags: the inner close does not match the innermost open tag.
        {"<color=red><size=9>a</color></size>", "<color=red>a</color>"},
    };
    for (const auto& c : cases) {
        auto lines = ParseRichText(c.in, kBase);
        std::string all;
        // Only the first line is read, as no input here holds a break.
        for (const auto& r : lines[0].runs) all += r.text;
        EXPECT_EQ(all, c.want) << c.in;
    }
}

TEST(ParseRichText, PlainTextIgnoresTagsButKeepsBreaks) {
    auto lines = ParseRichText("<color=red>a</color>\nb", kBase, /*rich=*/false);
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"<color=red>a</color>", "b"}));
    EXPECT_EQ(lines[0].runs[0].style, kBase);
}

TEST(ParseRichText, TaggedColorFadesWithTheText) {
    TextStyle half{Color{1, 1, 1, 0.5f}, 30};
    auto lines = ParseRichText("<color=#FF000080>x</color>", half);
    // The tag's alpha is multiplied by the base alpha: 0.5 * 128 / 255 is about 0.25.
    EXPECT_FLOAT_EQ(lines[0].runs[0].style.color.a, 0.5f * 128.f / 255.f);
    EXPECT_FLOAT_EQ(lines[0].runs[0].style.color.r, 1.f);
}

}  // namespace
}  // namespace engine
