// Any bytes in a sprite file give either no size or a finite size a texture can have, which
// the sprite cache then rasterises at.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/sprite_size.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path dir = [] {
        fs::path d =
            fs::temp_directory_path() / ("gorvath_fuzz_sprite_" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    for (const char* name : {"s.svg", "s.png"}) {
        const fs::path file = dir / name;
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(data), std::streamsize(size));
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
