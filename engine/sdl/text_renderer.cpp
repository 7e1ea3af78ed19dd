#include "engine/sdl/text_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/log.h"
#include "engine/rich_text.h"

namespace engine::sdl {
namespace {

// EndFrame sweeps only every 30th frame, so an unused block goes 121 to 150 frames after its last
// use.
constexpr uint64_t kEvictAfterFrames = 120;

// Decodes one UTF-8 sequence at `s[i]`, advancing `i`; bad bytes read as U+FFFD.
char32_t NextCodepoint(const std::string& s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    // A stray continuation byte or invalid lead gives length 0, and a sequence cut off by the end
    // of the string is treated alike: one byte is consumed, so the caller's loop always advances.
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The shift leaves just the payload bits of the lead byte: for three bytes 0x7F >> 3 is 0x0F,
    // so E4 B8 AD starts as 4, becomes 0x138 and ends as U+4E2D.
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        unsigned char cc = byte(i + k);
        if ((cc & 0xC0) != 0x80) {
            // Steps over the lead byte alone; the byte that broke the sequence may itself start a
            // valid character.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += len;
    return cp;
}

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Scripts written without spaces: a line may break between any two of their characters.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Punctuation that must not start a line.
bool IsClosing(char32_t c) {
    static constexpr char32_t kClosing[] = {U',',   U'.',   U':',   U';',   U'!',   U'?',   U')',
                                            U']',   U'%',   0x3001, 0x3002, 0xFF0C, 0xFF1A, 0xFF1B,
                                            0xFF01, 0xFF1F, 0xFF09, 0x300B, 0x300D};
    return std::find(std::begin(kClosing), std::end(kClosing), c) != std::end(kClosing);
}

struct Glyph {
    char32_t cp;
    std::string utf8;
    int style;  // index into the styles of the text
    // Points at the string FontManager handed out by reference, which must stay put until the
    // glyph's line has been made into pieces.
    const std::string* file;
    int advance;
};

// Neighbouring glyphs of one font and colour, rendered in a single call; `x` counts from the left
// end of its line.
struct Piece {
    TTF_Font* font;
    std::string utf8;
    SDL_Color color;
    int x = 0, w = 0, ascent = 0;
};

struct Line {
    std::vector<Piece> pieces;
    int w = 0, ascent = 0, skip = 0;
};

// Index ranges [begin, end) of `glyphs` per visual line.
std::vector<std::pair<size_t, size_t>> Wrap(const std::vector<Glyph>& glyphs, float max_w) {
    std::vector<char32_t> cps;
    std::vector<int> advances;
    for (const Glyph& g : glyphs) {
        cps.push_back(g.cp);
        advances.push_back(g.advance);
    }
    return WrapLine(cps, advances, max_w);
}

SDL_Color ToSdl(const Color& c) {
    auto ch = [](float v) { return Uint8(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return SDL_Color{ch(c.r), ch(c.g), ch(c.b), 255};
}

// Copies `src` into `dst` at (x, y), keeping the more opaque pixel where pieces overlap; a
// plain alpha blend onto the transparent block would darken the anti-aliased edges.
void BlitMaxAlpha(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
    SDL_Surface* conv = src->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? src
                            : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!conv) return;
    SDL_LockSurface(conv);
    for (int sy = 0; sy < conv->h; ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= dst->h) continue;
        auto* s = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(conv->pixels) +
                                                  sy * conv->pitch);
        auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + dy * dst->pitch);
        for (int sx = 0; sx < conv->w; ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= dst->w) continue;
            // The top byte is alpha in ARGB8888. On a tie the pixel drawn first stays.
            if ((s[sx] >> 24) > (d[dx] >> 24)) d[dx] = s[sx];
        }
    }
    SDL_UnlockSurface(conv);
    if (conv != src) SDL_FreeSurface(conv);
}

// Relies on TextAlign listing its values in threes, left to right: value 4 gives 1, centre.
int HorizontalSlot(TextAlign a) {
    return static_cast<int>(a) % 3;
}  // 0 left, 1 centre, 2 right

}  // namespace

namespace {

// Greedy: each line takes as much as fits in `max_w`, breaking after spaces and between CJK
// characters, never before closing punctuation.
std::vector<std::pair<size_t, size_t>> Greedy(const std::vector<char32_t>& cps,
                                              const std::vector<int>& advances, float max_w) {
    std::vector<std::pair<size_t, size_t>> out;
    const size_t n = cps.size();
    size_t start = 0;
    if (n == 0) out.emplace_back(0, 0);
    while (start < n) {
        float w = 0;
        size_t last_break = start;
        size_t i = start;
        for (; i < n; ++i) {
            const char32_t cp = cps[i];
            if (i > start && !IsSpace(cp) && !IsClosing(cp) &&
                (IsSpace(cps[i - 1]) || IsCjk(cp) || IsCjk(cps[i - 1])))
                last_break = i;
            if (i > start && !IsSpace(cp) && w + float(advances[i]) > max_w) break;
            w += float(advances[i]);
        }
        size_t end = i == n ? n : (last_break > start ? last_break : i);
        size_t trimmed = end;
        while (trimmed > start && IsSpace(cps[trimmed - 1])) --trimmed;
        out.emplace_back(start, trimmed);
        start = end;
        while (start < n && IsSpace(cps[start])) ++start;
    }
    return out;
}

// A last line of one or two characters of CJK text, alone under fuller lines.
bool Widowed(const std::vector<char32_t>& cps,
             const std::vector<std::pair<size_t, size_t>>& lines) {
    if (lines.size() < 2) return false;
    const auto [begin, end] = lines.back();
    bool cjk = false;
    for (size_t i = begin; i < end; ++i) cjk = cjk || IsCjk(cps[i]);
    return cjk && end - begin <= 2;
}

}  // namespace

std::vector<std::pair<size_t, size_t>> WrapLine(const std::vector<char32_t>& cps,
                                                const std::vector<int>& advances, float max_w) {
    auto lines = Greedy(cps, advances, max_w);
    if (!Widowed(cps, lines)) return lines;
    // Narrower lines in the same number: the earlier ones give the last some characters. The
    // narrowest width that still needs no extra line evens them out.
    float lo = 1, hi = max_w;
    for (int step = 0; step < 24 && hi - lo > 0.5f; ++step) {
        const float mid = (lo + hi) / 2;
        (Greedy(cps, advances, mid).size() <= lines.size() ? hi : lo) = mid;
    }
    auto balanced = Greedy(cps, advances, hi);
    return balanced.size() == lines.size() ? balanced : lines;
}

TextRenderer::TextRenderer(SDL_Renderer* renderer, FontManager& fonts, RenderCounters& counters)
    : renderer_(renderer), fonts_(fonts), counters_(counters) {}

// Must run while the renderer still exists, since SDL destroys a renderer's textures along with
// it.
TextRenderer::~TextRenderer() {
    for (auto& [key, e] : cache_) {
        if (e.block.texture) SDL_DestroyTexture(e.block.texture);
    }
}

const TextBlock& TextRenderer::Get(const DrawText& t, float scale) {
    // Alpha is not part of the key: a fading text keeps its block.
    const SDL_Color c = ToSdl(t.color);
    std::string key;
    key.reserve(t.text.size() + t.font.size() + 48);
    key.append(t.text).push_back('\0');
    key.append(t.font).push_back('\0');
    char buf[128];
    // A grown text's size depends on its box; one that does not grow needs only the width.
    const bool grows = t.grow > 1;
    std::snprintf(buf, sizeof buf, "%d|%02x%02x%02x|%g|%g|%d|%g|%d%d|%g|%g", t.size, c.r, c.g, c.b,
                  t.wrap || grows ? t.rect.w : -1.f, scale, HorizontalSlot(t.align), t.line_spacing,
                  t.rich ? 1 : 0, t.wrap ? 1 : 0, grows ? t.grow : 1.f, grows ? t.rect.h : -1.f);
    key.append(buf);
    auto it = cache_.find(key);
    if (it != cache_.end()) {
        ++counters_.text_cache_hits;
        it->second.last_used = frame_;
        return it->second.block;
    }
    Entry e{Build(t, scale), frame_};
    return cache_.emplace(std::move(key), e).first->second.block;
}

void TextRenderer::EndFrame() {
    ++frame_;
    if (frame_ % 30 != 0) return;
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (frame_ - it->second.last_used > kEvictAfterFrames) {
            if (it->second.block.texture) SDL_DestroyTexture(it->second.block.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {

// `t` broken into lines and measured in output pixels, its glyphs at `px_per_size` output pixels
// per point of size, wrapped (when it wraps) at its rect's width in output pixels `max_w`.
struct LaidOut {
    std::vector<Line> lines;
    std::vector<int> tops;
    int w = 0, h = 0;
};

LaidOut LayOut(FontManager& fonts, const DrawText& t, float px_per_size, float max_w) {
    LaidOut out;
    Color opaque = t.color;
    opaque.a = 1;
    const auto hard_lines = ParseRichText(t.text, TextStyle{opaque, t.size}, t.rich);
    const auto& chain = fonts.ChainFor(t.font);
    if (chain.empty()) return out;
    auto pixels = [&](int size) {
        return std::max(1, int(std::lround(float(size) * px_per_size)));
    };
    const int base_px = pixels(t.size);

    std::vector<TextStyle> styles;
    for (const RichLine& hard : hard_lines) {
        std::vector<Glyph> glyphs;
        styles.clear();
        for (const StyledRun& run : hard.runs) {
            styles.push_back(run.style);
            const int px = pixels(run.style.size);
            for (size_t i = 0; i < run.text.size();) {
                size_t from = i;
                char32_t cp = NextCodepoint(run.text, i);
                const std::string& file = fonts.FileWithGlyph(chain, cp, px);
                int advance = 0;
                if (TTF_Font* f = fonts.Get(file, px))
                    TTF_GlyphMetrics32(f, cp, nullptr, nullptr, nullptr, nullptr, &advance);
                glyphs.push_back(Glyph{cp, run.text.substr(from, i - from), int(styles.size() - 1),
                                       &file, advance});
            }
        }
        for (auto [begin, end] : Wrap(glyphs, max_w)) {
            Line line;
            for (size_t g = begin; g < end; ++g) {
                const Glyph& gl = glyphs[g];
                const TextStyle& st = styles[gl.style];
                TTF_Font* font = fonts.Get(*gl.file, pixels(st.size));
                if (!font) continue;
                const SDL_Color col = ToSdl(st.color);
                Piece* last = line.pieces.empty() ? nullptr : &line.pieces.back();
                if (last && last->font == font && std::memcmp(&last->color, &col, 4) == 0) {
                    last->utf8 += gl.utf8;
                } else {
                    line.pieces.push_back(Piece{font, gl.utf8, col});
                }
            }
            for (Piece& p : line.pieces) {
                int w = 0, h = 0;
                TTF_SizeUTF8(p.font, p.utf8.c_str(), &w, &h);
                p.x = line.w;
                p.w = w;
                p.ascent = TTF_FontAscent(p.font);
                line.w += w;
                line.ascent = std::max(line.ascent, p.ascent);
                line.skip = std::max(line.skip, TTF_FontLineSkip(p.font));
            }
            if (line.pieces.empty()) {
                if (TTF_Font* f = fonts.Get(chain.front(), base_px)) {
                    line.ascent = TTF_FontAscent(f);
                    line.skip = TTF_FontLineSkip(f);
                }
            }
            out.lines.push_back(std::move(line));
        }
    }
    for (size_t i = 0; i < out.lines.size(); ++i) {
        out.tops.push_back(out.h);
        out.w = std::max(out.w, out.lines[i].w);
        out.h += i + 1 < out.lines.size()
                     ? int(std::lround(float(out.lines[i].skip) * t.line_spacing))
                     : out.lines[i].skip;
    }
    return out;
}

// The text at the largest size from its own to `grow` times it whose block fits its rect, found
// by halving the range of whole sizes; at its own size when even that does not fit. A text
// without a box (a rect of no width or height) simply grows.
LaidOut LayOutGrown(FontManager& fonts, const DrawText& t, float scale) {
    const float max_w = t.wrap ? std::max(1.f, t.rect.w * scale) : 1e30f;
    const int largest = int(std::floor(float(t.size) * std::max(1.f, t.grow) + 0.001f));
    auto at = [&](int size) {
        return LayOut(fonts, t, scale * float(size) / float(std::max(1, t.size)), max_w);
    };
    LaidOut grown = at(largest);
    if (largest <= t.size || t.rect.w <= 0 || t.rect.h <= 0) return grown;
    // One output pixel of slack for rounding.
    auto fits = [&](const LaidOut& l) {
        return float(l.w) <= t.rect.w * scale + 1 && float(l.h) <= t.rect.h * scale + 1;
    };
    if (fits(grown)) return grown;
    LaidOut best = at(t.size);
    if (!fits(best)) return best;
    int lo = t.size, hi = largest;  // lo fits, hi does not
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        LaidOut l = at(mid);
        if (fits(l)) {
            lo = mid;
            best = std::move(l);
        } else {
            hi = mid;
        }
    }
    return best;
}

}  // namespace

TextExtent MeasureText(FontManager& fonts, const DrawText& text, float scale) {
    const LaidOut l = LayOutGrown(fonts, text, scale);
    return TextExtent{float(l.w) / scale, float(l.h) / scale};
}

RectF PlaceTextBlock(const DrawText& t, float w, float h) {
    const int slot_x = static_cast<int>(t.align) % 3, slot_y = static_cast<int>(t.align) / 3;
    const float x = t.rect.x + (slot_x == 0 ? 0 : slot_x == 1 ? (t.rect.w - w) / 2 : t.rect.w - w);
    const float y = t.rect.y + (slot_y == 0 ? 0 : slot_y == 1 ? (t.rect.h - h) / 2 : t.rect.h - h);
    return RectF{x, y, w, h};
}

TextBlock TextRenderer::Build(const DrawText& t, float scale) {
    const LaidOut laid = LayOutGrown(fonts_, t, scale);
    const std::vector<Line>& lines = laid.lines;
    const std::vector<int>& tops = laid.tops;
    const int block_w = laid.w, block_h = laid.h;
    if (block_w <= 0 || block_h <= 0) return {};

    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, block_w, block_h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return {};
    SDL_FillRect(surface, nullptr, 0);
    SDL_LockSurface(surface);
    const int slot = HorizontalSlot(t.align);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const int x0 = slot == 0 ? 0 : slot == 1 ? (block_w - line.w) / 2 : block_w - line.w;
        for (const Piece& p : line.pieces) {
            SDL_Surface* s = TTF_RenderUTF8_Blended(p.font, p.utf8.c_str(), p.color);
            ++counters_.glyph_renders;
            if (!s) continue;
            BlitMaxAlpha(s, surface, x0 + p.x, tops[i] + line.ascent - p.ascent);
            SDL_FreeSurface(s);
        }
    }
    SDL_UnlockSurface(surface);
    TextBlock block;
    block.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (!block.texture) {
        engine::Debug::LogError(std::string("text texture failed: ") + SDL_GetError());
        return {};
    }
    ++counters_.textures_created;
    SDL_SetTextureBlendMode(block.texture, SDL_BLENDMODE_BLEND);
    block.w = block_w;
    block.h = block_h;
    return block;
}

}  // namespace engine::sdl
