#include "engine/sdl/sprite_cache.h"

#include <SDL_image.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/asset_paths.h"
#include "engine/log.h"
#include "engine/sprite_size.h"

namespace engine::sdl {
namespace {

constexpr uint64_t kEvictAfterFrames = 180;
// Pictures made ahead that no frame asked for by then (a first start's list names the screens
// of every kind of start) are let go.
constexpr uint64_t kDropPrefetchedAfterFrames = 600;
constexpr uint64_t kEvictTintAfterFrames = 2;
constexpr int kMaxSide = 8192;
// A changing size is taken as settled once it holds this many frames.
constexpr uint64_t kSettleFrames = 8;
// Ladder steps per doubling of a changing sprite's long side.
constexpr double kStepsPerDoubling = 8;
// The large picture a changing SVG is scaled from is made this much larger than asked, so a
// sprite growing frame by frame is rasterised again only every few steps; at most this side.
constexpr double kLargeRoom = 1.5;
constexpr int kLargeSide = 2048;

// Takes ownership of `s`: it is returned as is or freed after conversion. Null passes through, and
// a failed conversion also gives null.
SDL_Surface* ToArgb(SDL_Surface* s) {
    if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return conv;
}

// `s` stretched to exactly w x h (or `s` itself when it already is); frees `s` if replaced.
SDL_Surface* Fit(SDL_Surface* s, int w, int h) {
    // Null passes through, so a failed load can be handed straight in. If the stretch fails, `s`
    // is still freed and the result is null.
    if (!s || (s->w == w && s->h == h)) return s;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out && SDL_SoftStretchLinear(s, nullptr, out, nullptr) != 0) {
        SDL_FreeSurface(out);
        out = nullptr;
    }
    SDL_FreeSurface(s);
    return out;
}

// The SVG `file` drawn at exactly w x h pixels (ARGB8888), or null. SDL_image keeps the
// drawing's shape inside the asked box: ask for the box the drawing covers, then stretch to
// the drawn shape. Touches nothing shared, so the prefetch thread may call it.
SDL_Surface* RasteriseSvg(const std::string& file, float native_w, float native_h, int w, int h) {
    int rw = w, rh = h;
    if (native_w > 0 && native_h > 0) {
        const float k = std::max(float(w) / native_w, float(h) / native_h);
        rw = std::max(1, int(std::ceil(native_w * k - 0.01f)));
        rh = std::max(1, int(std::ceil(native_h * k - 0.01f)));
    }
    SDL_Surface* s = nullptr;
    if (SDL_RWops* rw_ops = SDL_RWFromFile(file.c_str(), "rb")) {
        s = IMG_LoadSizedSVG_RW(rw_ops, rw, rh);
        SDL_RWclose(rw_ops);
    }
    return Fit(ToArgb(s), w, h);
}

constexpr const char* kWantsHeader = "gorvath sprite sizes 1";
constexpr size_t kMostWants = 2000;

// Expects ARGB8888, where alpha is the top byte; stops at the first pixel that is not fully
// opaque.
bool Opaque(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if ((row[x] >> 24) != 0xFF) return false;
        }
    }
    return true;
}

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, RenderCounters& counters)
    : renderer_(renderer), counters_(counters) {}

SpriteCache::~SpriteCache() {
    DropPrefetched();
    for (auto* cache : {&sized_, &tinted_}) {
        for (auto& [key, s] : *cache) {
            if (s.sprite.texture) SDL_DestroyTexture(s.sprite.texture);
            if (s.pixels) SDL_FreeSurface(s.pixels);
        }
    }
    for (auto& [path, src] : sources_) {
        if (src.image) SDL_FreeSurface(src.image);
        if (src.large) SDL_FreeSurface(src.large);
    }
}

SpriteCache::Source& SpriteCache::SourceFor(const std::string& game_path) {
    Source& src = sources_[game_path];
    if (src.loaded) return src;
    src.loaded = true;
    src.game_path = game_path;
    auto file = ResolveAsset(game_path, {".svg", ".png"});
    if (!file) {
        engine::Debug::LogWarning("sprite not found: " + game_path);
        src.missing = true;
        return src;
    }
    src.file = file->string();
    src.svg = file->extension() == ".svg";
    if (src.svg) {
        if (auto native = ReadSpriteFileSize(*file)) {
            src.native_w = native->w;
            src.native_h = native->h;
        }
    } else {
        src.image = ToArgb(IMG_Load(src.file.c_str()));
        if (src.image) {
            src.native_w = float(src.image->w);
            src.native_h = float(src.image->h);
        }
    }
    if (!src.svg && !src.image) {
        engine::Debug::LogError("cannot load sprite " + src.file + ": " + IMG_GetError());
        src.missing = true;
    }
    return src;
}

std::pair<float, float> SpriteCache::NativeSize(const std::string& game_path) {
    const Source& src = SourceFor(game_path);
    return {src.native_w, src.native_h};
}

SDL_Surface* SpriteCache::Rasterise(Source& src, int w, int h) {
    if (!src.svg) {
        // Fit frees what it is given; the loaded image stays for the next size.
        return Fit(SDL_DuplicateSurface(src.image), w, h);
    }
    ++counters_.sprite_rasterisations;
    if (made_.size() < kMostWants) made_.push_back({src.game_path, w, h});
    if (SDL_Surface* ready = TakePrefetched(src.game_path, w, h)) {
        ++counters_.sprites_prefetched;
        return ready;
    }
    return RasteriseSvg(src.file, src.native_w, src.native_h, w, h);
}

void SpriteCache::Prefetch(std::vector<SpriteWant> wants) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A browser build without threads has nothing to rasterise beside the loading screen: each
    // sprite is made when first drawn.
    return;
#endif
    if (wants.empty() || prefetch_.joinable()) return;
    for (const SpriteWant& want : wants) wanted_.insert(HintKey(want.game_path, want.w, want.h));
    // Only reads files and fills surfaces: no renderer, no cache state but `ready_`.
    prefetch_ = std::thread([this, wants = std::move(wants)] {
        for (const SpriteWant& want : wants) {
            if (stop_) return;
            const std::string key = HintKey(want.game_path, want.w, want.h);
            {
                std::lock_guard lock(ready_mutex_);
                if (!claimed_.insert(key).second) continue;
            }
            auto file = ResolveAsset(want.game_path, {".svg", ".png"});
            if (!file || file->extension() != ".svg") continue;
            const auto native = ReadSpriteFileSize(*file);
            SDL_Surface* s = RasteriseSvg(file->string(), native ? native->w : 0,
                                          native ? native->h : 0, want.w, want.h);
            if (!s) continue;
            std::lock_guard lock(ready_mutex_);
            if (!ready_.emplace(key, s).second) SDL_FreeSurface(s);
        }
    });
}

SDL_Surface* SpriteCache::TakePrefetched(const std::string& game_path, int w, int h) {
    if (wanted_.empty()) return nullptr;
    const std::string key = HintKey(game_path, w, h);
    if (!wanted_.erase(key)) return nullptr;
    std::lock_guard lock(ready_mutex_);
    auto it = ready_.find(key);
    if (it == ready_.end()) {
        // Not made yet: made here now, so the thread need not (one it is making is dropped).
        claimed_.insert(key);
        return nullptr;
    }
    SDL_Surface* s = it->second;
    ready_.erase(it);
    return s;
}

std::string SpriteCache::HintKey(const std::string& game_path, int w, int h) {
    return game_path + '\n' + std::to_string(w) + 'x' + std::to_string(h);
}

std::vector<SpriteWant> SpriteCache::Drawn() const {
    return made_;
}

bool SaveSpriteWants(const std::filesystem::path& file, const std::vector<SpriteWant>& wants) {
    const std::filesystem::path part = file.string() + ".part";
    {
        std::ofstream out(part, std::ios::trunc);
        out << kWantsHeader << '\n';
        for (const SpriteWant& w : wants) out << w.w << ' ' << w.h << ' ' << w.game_path << '\n';
        if (!out.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(part, file, ec);
    return !ec;
}

std::vector<SpriteWant> ReadSpriteWants(const std::filesystem::path& file) {
    std::vector<SpriteWant> out;
    std::ifstream in(file);
    std::string line;
    if (!std::getline(in, line) || line != kWantsHeader) return out;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        SpriteWant w;
        if (!(fields >> w.w >> w.h) || w.w < 1 || w.h < 1 || w.w > kMaxSide || w.h > kMaxSide)
            continue;
        fields >> std::ws;
        std::getline(fields, w.game_path);
        if (w.game_path.empty() || w.game_path.find("..") != std::string::npos) continue;
        out.push_back(std::move(w));
        if (out.size() >= kMostWants) break;
    }
    return out;
}

bool SpriteCache::Changing(Source& src, int w, int h) {
    const uint64_t now = frame_ + 1;  // 0: never missed
    if (src.miss_last != 0 && w == src.miss_w && h == src.miss_h && src.miss_last + 1 >= now) {
        // The same size as the last frame's: settled once it has held for a while.
        src.miss_last = now;
        if (src.changing && now - src.miss_since >= kSettleFrames) {
            src.changing = false;
            settled_.push_back(src.game_path);
        }
        return src.changing;
    }
    // Another size than the last one asked for, before that one could have settled (a slow
    // zoom keeps each pixel size a few frames), or, while changing, than this frame's own other.
    const bool recent =
        src.miss_last != 0 && src.miss_last < now && src.miss_last + kSettleFrames >= now;
    src.changing = recent || (src.miss_last == now && src.changing);
    src.miss_w = w;
    src.miss_h = h;
    src.miss_since = src.miss_last = now;
    return src.changing;
}

SpriteCache::Sized* SpriteCache::StepFor(const std::string& game_path, Source& src, int w, int h) {
    const int side = std::max(w, h);
    const double step = std::exp2(std::ceil(std::log2(double(side)) * kStepsPerDoubling - 1e-9) /
                                  kStepsPerDoubling);
    const double k = step / double(side);
    const int sw = std::clamp(int(std::ceil(w * k - 1e-6)), 1, kMaxSide);
    const int sh = std::clamp(int(std::ceil(h * k - 1e-6)), 1, kMaxSide);
    if (Sized* kept = Find(game_path, sw, sh, true)) return kept;
    SDL_Surface* from = src.svg ? src.large : src.image;
    if (src.svg && (!from || from->w < sw || from->h < sh)) {
        const double room =
            std::clamp(double(kLargeSide) / double(std::max(sw, sh)), 1.0, kLargeRoom);
        const int lw = std::clamp(int(std::ceil(sw * room)), sw, kMaxSide);
        const int lh = std::clamp(int(std::ceil(sh * room)), sh, kMaxSide);
        SDL_Surface* large = Rasterise(src, lw, lh);
        if (!large) return nullptr;
        if (src.large) SDL_FreeSurface(src.large);
        src.large = from = large;
    }
    src.large_used = frame_;
    // Fit frees what it is given; the large picture stays for the next step.
    return Keep(src, Fit(SDL_DuplicateSurface(from), sw, sh), sw, sh);
}

SpriteCache::Sized* SpriteCache::Find(const std::string& game_path, int w, int h, bool step) {
    key_.assign(game_path).append(step ? "\n~" : "\n");
    key_.append(std::to_string(w)).push_back('x');
    key_.append(std::to_string(h));
    auto it = sized_.find(key_);
    if (it == sized_.end()) return nullptr;
    it->second.last_used = frame_;
    return &it->second;
}

SpriteCache::Sized* SpriteCache::SizedFor(const std::string& game_path, int pixel_w, int pixel_h) {
    if (Sized* kept = Find(game_path, pixel_w, pixel_h, false)) return kept;
    Source& src = SourceFor(game_path);
    if (src.missing) return nullptr;
    if (Changing(src, pixel_w, pixel_h)) {
        if (Sized* step = StepFor(game_path, src, pixel_w, pixel_h)) return step;
        // The large picture could not be made: fall back to the exact size under its own key.
        Find(game_path, pixel_w, pixel_h, false);
    }
    return Keep(src, Rasterise(src, pixel_w, pixel_h), pixel_w, pixel_h);
}

// Files `surface` under `key_` with its texture; null (logged) when it cannot be drawn.
SpriteCache::Sized* SpriteCache::Keep(Source& src, SDL_Surface* surface, int w, int h) {
    if (!surface) {
        engine::Debug::LogError("cannot draw sprite " + src.file + ": " + SDL_GetError());
        src.missing = true;
        return nullptr;
    }
    const bool opaque = Opaque(surface);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!texture) {
        SDL_FreeSurface(surface);
        engine::Debug::LogError("sprite texture failed: " + std::string(SDL_GetError()));
        src.missing = true;
        return nullptr;
    }
    ++counters_.textures_created;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    Sized sized{SpriteTexture{texture, w, h, src.native_w, src.native_h, opaque}, surface, frame_,
                frame_};
    return &sized_.emplace(key_, sized).first->second;
}

const SpriteTexture& SpriteCache::Get(const std::string& game_path, int pixel_w, int pixel_h) {
    pixel_w = std::clamp(pixel_w, 1, kMaxSide);
    pixel_h = std::clamp(pixel_h, 1, kMaxSide);
    const Sized* sized = SizedFor(game_path, pixel_w, pixel_h);
    return sized ? sized->sprite : missing_;
}

const SpriteTexture& SpriteCache::Get(const std::string& game_path, int pixel_w, int pixel_h,
                                      SDL_Color tint) {
    if (tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255)
        return Get(game_path, pixel_w, pixel_h);
    pixel_w = std::clamp(pixel_w, 1, kMaxSide);
    pixel_h = std::clamp(pixel_h, 1, kMaxSide);
    const Sized* plain = SizedFor(game_path, pixel_w, pixel_h);
    if (!plain || !plain->pixels) return missing_;
    key_.push_back('\n');
    for (Uint8 c : {tint.r, tint.g, tint.b, tint.a}) key_.append(std::to_string(c)).push_back(',');
    auto it = tinted_.find(key_);
    if (it != tinted_.end()) {
        it->second.last_used = frame_;
        return it->second.sprite;
    }
    SDL_Surface* baked = SDL_DuplicateSurface(plain->pixels);
    if (!baked) return missing_;
    // The products SDL's modulating blitters take, so both ways give the same pixels.
    for (int y = 0; y < baked->h; ++y) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(baked->pixels) + y * baked->pitch);
        for (int x = 0; x < baked->w; ++x) {
            const Uint32 p = row[x];
            const Uint32 a = (p >> 24) * tint.a / 255, r = (p >> 16 & 0xFF) * tint.r / 255;
            const Uint32 g = (p >> 8 & 0xFF) * tint.g / 255, b = (p & 0xFF) * tint.b / 255;
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, baked);
    SDL_FreeSurface(baked);
    if (!texture) return missing_;
    ++counters_.textures_created;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SpriteTexture sprite = plain->sprite;
    sprite.texture = texture;
    sprite.opaque = plain->sprite.opaque && tint.a == 255;
    return tinted_.emplace(key_, Sized{sprite, nullptr, frame_, frame_}).first->second.sprite;
}

bool SpriteCache::TakeSettled(std::vector<std::string>& out) {
    out.swap(settled_);
    settled_.clear();
    return !out.empty();
}

void SpriteCache::DropPrefetched() {
    stop_ = true;
    if (prefetch_.joinable()) prefetch_.join();
    wanted_.clear();
    for (auto& [key, s] : ready_) SDL_FreeSurface(s);
    ready_.clear();
#ifdef __GLIBC__
    // The thread's pictures came from a heap of its own, which keeps what was freed in it.
    malloc_trim(0);
#endif
}

void SpriteCache::EndFrame() {
    ++frame_;
    if (frame_ == kDropPrefetchedAfterFrames) DropPrefetched();
    Evict(tinted_, kEvictTintAfterFrames);
    if (frame_ % 30 != 0) return;
    Evict(sized_, kEvictAfterFrames);
    for (auto& [path, src] : sources_) {
        if (src.large && frame_ - src.large_used > kEvictAfterFrames) {
            SDL_FreeSurface(src.large);
            src.large = nullptr;
        }
    }
#ifdef __GLIBC__
    // Rasterising an SVG leaves its working memory freed in the heap, where the process keeps
    // it: give it back after frames that made pictures (the ad break's trailer makes a few).
    if (counters_.sprite_rasterisations != trimmed_after_) {
        trimmed_after_ = counters_.sprite_rasterisations;
        malloc_trim(0);
    }
#endif
}

void SpriteCache::Evict(std::unordered_map<std::string, Sized>& cache, uint64_t after) {
    for (auto it = cache.begin(); it != cache.end();) {
        if (frame_ - it->second.last_used > after) {
            SDL_DestroyTexture(it->second.sprite.texture);
            // Tinted entries keep no pixels, so there is only a texture to free.
            if (it->second.pixels) SDL_FreeSurface(it->second.pixels);
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::sdl
