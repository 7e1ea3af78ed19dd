// gorvath-soundgen OUTDIR: renders the game's music and sounds as WAV files under OUTDIR
// (Music/BK/, Music/Sound/), the same bytes on every run.
#include <cstdio>
#include <filesystem>

#include "tools/sound_synth.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const auto written = tools::synth::WriteGameSounds(root);
    if (!written) {
        std::fprintf(stderr, "cannot write the sounds under %s\n", root.c_str());
        return 1;
    }
    for (const auto& file : *written) {
        std::printf("%s\n", file.c_str());
    }
    return 0;
}
