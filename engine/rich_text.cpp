/*
 * Turns a string into lines of styled runs in three steps. Tokenize cuts it into text, tags and
 * line breaks, MatchTags marks the tags that form pairs, and ParseRichText walks the tokens with a
 * stack of styles. Tokens hold views into the source string, so it has to outlive them; only the
 * finished runs copy text. Tags that are malformed or unpaired stay visible as written.
 */
#include "engine/rich_text.h"

#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace engine {
namespace {

constexpr Color Rgb(int r, int g, int b) {
    return Color{float(r) / 255.f, float(g) / 255.f, float(b) / 255.f, 1.f};
}

// The colour names a UI text tag understands.
constexpr std::array<std::pair<std::string_view, Color>, 22> kNamedColors{{
    {"aqua", Rgb(0, 255, 255)},        {"black", Rgb(0, 0, 0)},      {"blue", Rgb(0, 0, 255)},
    {"brown", Rgb(165, 42, 42)},       {"cyan", Rgb(0, 255, 255)},   {"darkblue", Rgb(0, 0, 160)},
    {"fuchsia", Rgb(255, 0, 255)},     {"green", Rgb(0, 128, 0)},    {"grey", Rgb(128, 128, 128)},
    {"lightblue", Rgb(173, 216, 230)}, {"lime", Rgb(0, 255, 0)},     {"magenta", Rgb(255, 0, 255)},
    {"maroon", Rgb(128, 0, 0)},        {"navy", Rgb(0, 0, 128)},     {"olive", Rgb(128, 128, 0)},
    {"orange", Rgb(255, 165, 0)},      {"purple", Rgb(128, 0, 128)}, {"red", Rgb(255, 0, 0)},
    {"silver", Rgb(192, 192, 192)},    {"teal", Rgb(0, 128, 128)},   {"white", Rgb(255, 255, 255)},
    {"yellow", Rgb(255, 255, 0)},
}};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

enum class TagKind { Color, Size };

struct Token {
    enum Type { Text, Open, Close, Break };
    static Token Plain(Type type, std::string_view text) {
        Token t;
        t.type = type;
        t.text = text;
        return t;
    }
    Type type = Text;
    std::string_view text;  // the source characters (for Text, and for tags left as text)
    TagKind kind = TagKind::Color;
    Color color;
    int size = 0;
    // Set by MatchTags once a tag has its partner; a tag left false is shown as its source text.
    bool matched = false;
};

// Gives nullopt for anything but a known, well-formed tag, and Tokenize then keeps the characters
// as text. Tag names are case-sensitive, unlike colour names.
std::optional<Token> ParseTag(std::string_view tag) {
    // `tag` is the whole "<...>".
    std::string_view inner = tag.substr(1, tag.size() - 2);
    Token t;
    t.text = tag;
    if (inner == "/color" || inner == "/size") {
        t.type = Token::Close;
        t.kind = inner == "/color" ? TagKind::Color : TagKind::Size;
        return t;
    }
    auto value_of = [&](std::string_view name) -> std::optional<std::string_view> {
        // The size check demands at least one character after the '=', so "color=" is no tag, and
        // it keeps the index name.size() in bounds.
        if (inner.size() <= name.size() + 1 || inner.substr(0, name.size()) != name ||
            inner[name.size()] != '=')
            return std::nullopt;
        std::string_view v = inner.substr(name.size() + 1);
        // Quotes are stripped only as a matching pair; a lone one stays in the value and makes it
        // fail to parse.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return v;
    };
    if (auto v = value_of("color")) {
        auto c = ParseColor(*v);
        if (!c) return std::nullopt;
        t.type = Token::Open;
        t.kind = TagKind::Color;
        t.color = *c;
        return t;
    }
    if (auto v = value_of("size")) {
        int n = 0;
        auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
        // The whole value has to be a positive int, so "12px", "0" and numbers too large for an
        // int are rejected.
        if (ec != std::errc() || end != v->data() + v->size() || n <= 0) return std::nullopt;
        t.type = Token::Open;
        t.kind = TagKind::Size;
        t.size = n;
        return t;
    }
    return std::nullopt;
}

std::vector<Token> Tokenize(std::string_view s, bool rich) {
    std::vector<Token> out;
    size_t text_start = 0;
    // Emits the pending text from text_start up to `end`, or nothing if there is none. Callers
    // that go on scanning then move text_start past what they consumed.
    auto flush_text = [&](size_t end) {
        if (end > text_start)
            out.push_back(Token::Plain(Token::Text, s.substr(text_start, end - text_start)));
    };
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '\r' || c == '\n') {
            flush_text(i);
            // A "\r\n" pair is one break, so it does not produce an extra empty line.
            size_t len = (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ? 2 : 1;
            out.push_back(Token::Plain(Token::Break, s.substr(i, len)));
            i += len;
            text_start = i;
            continue;
        }
        if (rich && c == '<') {
            // Stopping at another '<' as well means that in "a < b <size=20>" the first '<' is
            // given up and the real tag is still found.
            size_t close = s.find_first_of("<>\r\n", i + 1);
            if (close != std::string_view::npos && s[close] == '>') {
                if (auto tag = ParseTag(s.substr(i, close - i + 1))) {
                    flush_text(i);
                    out.push_back(*tag);
                    i = close + 1;
                    text_start = i;
                    continue;
                }
            }
        }
        // A '<' that starts no tag also ends up here and remains part of the pending text.
        ++i;
    }
    flush_text(s.size());
    return out;
}

// Pairs each closing tag with the innermost open tag; anything unpaired is shown as text.
void MatchTags(std::vector<Token>& tokens) {
    // Indices of open tags still waiting for a partner. In "<color=red><size=20>x</color></size>"
    // the innermost open tag is size, so </color> finds no match; </size> then pairs up, and both
    // color tags are shown as text.
    std::vector<size_t> open;
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (t.type == Token::Open) {
            open.push_back(i);
        } else if (t.type == Token::Close && !open.empty() && tokens[open.back()].kind == t.kind) {
            t.matched = tokens[open.back()].matched = true;
            open.pop_back();
        }
    }
}

}  // namespace

std::optional<Color> ParseColor(std::string_view value) {
    if (!value.empty() && value[0] == '#') {
        std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        // Alpha stays 1 when only six digits are given.
        std::array<float, 4> ch{1, 1, 1, 1};
        for (size_t k = 0; k < hex.size() / 2; ++k) {
            int hi = HexDigit(hex[2 * k]), lo = HexDigit(hex[2 * k + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // For example "80" gives 8 * 16 + 0 = 128, about 0.502.
            ch[k] = float(hi * 16 + lo) / 255.f;
        }
        return Color{ch[0], ch[1], ch[2], ch[3]};
    }
    std::string lower(value);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [name, color] : kNamedColors) {
        if (name == lower) return color;
    }
    return std::nullopt;
}

std::vector<RichLine> ParseRichText(std::string_view text, TextStyle base, bool rich) {
    std::vector<Token> tokens = Tokenize(text, rich);
    MatchTags(tokens);

    // Empty input still returns one line without runs, and a trailing break adds an empty line.
    std::vector<RichLine> lines(1);
    // The last entry is the current style. `base` is never popped, because a matched Close always
    // follows the matched Open that pushed an entry.
    std::vector<TextStyle> styles{base};
    auto append = [&](std::string_view piece) {
        auto& runs = lines.back().runs;
        // Pieces of equal style join into one run, so an unpaired tag does not split the text
        // around it.
        if (!runs.empty() && runs.back().style == styles.back()) {
            runs.back().text += piece;
        } else {
            runs.push_back(StyledRun{std::string(piece), styles.back()});
        }
    };
    for (const Token& t : tokens) {
        switch (t.type) {
            case Token::Break:
                // The style stack is left alone, so a tag pair can span several lines.
                lines.emplace_back();
                break;
            case Token::Open:
                if (!t.matched) {
                    append(t.text);
                    break;
                }
                // Starting from a copy of the current style lets nested tags combine: a size tag
                // inside a color tag keeps the colour.
                styles.push_back(styles.back());
                if (t.kind == TagKind::Color) {
                    // The text's own alpha (a fading panel) fades tagged runs too.
                    styles.back().color = t.color;
                    // Using the alpha of `base`, not of the enclosing style, keeps nested color
                    // tags from applying the fade twice.
                    styles.back().color.a *= base.color.a;
                } else {
                    styles.back().size = t.size;
                }
                break;
            case Token::Close:
                if (t.matched) {
                    styles.pop_back();
                } else {
                    append(t.text);
                }
                break;
            case Token::Text:
                append(t.text);
                break;
        }
    }
    return lines;
}

}  // namespace engine
