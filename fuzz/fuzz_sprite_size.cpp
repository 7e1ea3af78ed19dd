// Any bytes in a sprite file give either no size or a finite size a texture can have, which
// the sprite cache then rasterises at.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/sprite_size.h"
#include "fuzz/scratch_dir.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One file written per input, read as an SVG and, through a link, as a PNG.
    static const fs::path svg = fuzz::ScratchDir("gorvath_fuzz_sprite_") / "s.svg";
    static const fs::path png = [] {
        const fs::path link = svg.parent_path() / "s.png";
        fs::create_symlink(svg.filename(), link);
        return link;
    }();
    fuzz::WriteScratch(svg, std::string_view(reinterpret_cast<const char*>(data), size));
    for (const fs::path& file : {svg, png}) {
        if (auto dims = engine::ReadSpriteFileSize(file)) {
            for (float side : {dims->w, dims->h})
                if (!std::isfinite(side) || side <= 0 || side > engine::kMaxSpriteSide)
                    std::abort();
            // What the sprite cache does with it.
            volatile int pixels = int(std::ceil(dims->w * 4)) + int(std::ceil(dims->h * 4));
            (void)pixels;
        }
    }
    return 0;
}
