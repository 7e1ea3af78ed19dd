// gorvath-balance: plays a greedy player on the packaged tables and prints when the economy's
// milestones arrive.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/balance.h"
#include "core/tables.h"
#include "engine/asset_paths.h"

namespace {

void Usage() {
    std::fputs(
        "usage: gorvath-balance [--assets DIR] [--hours H] [--taps N] [--boxes N]\n"
        "                       [--no-videos] [--detail H]\n"
        "  --hours H    hours of play after the tutorial (default 100)\n"
        "  --taps N     taps per second (default 3)\n"
        "  --boxes N    Energy Boxes (1200 s of production) taken per hour (default 2)\n"
        "  --no-videos  skip the free video levels\n"
        "  --detail H   list every new part, tier and skill level of the first H hours\n",
        stderr);
}

}  // namespace

int main(int argc, char** argv) {
    // The built-in directory goes in first so that a later --assets can replace it while the
    // options are read.
    engine::SetAssetsRoot(GORVATH_ASSETS_DIR);
    BalanceOptions options;
    double detail = 0;
    for (int i = 1; i < argc; ++i) {
        // Hands out the argument after the current option. It moves the loop's own i, captured by
        // reference, so the loop does not read that value as an option too. With nothing left it
        // ends the program with status 2.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", name);
                std::exit(2);
            }
            return argv[++i];
        };
        if (!std::strcmp(argv[i], "--assets")) {
            engine::SetAssetsRoot(value("--assets"));
        } else if (!std::strcmp(argv[i], "--hours")) {
            // atof reads a leading number and gives 0 for text that has none.
            options.hours = std::atof(value("--hours"));
        } else if (!std::strcmp(argv[i], "--taps")) {
            options.taps_per_second = std::atof(value("--taps"));
        } else if (!std::strcmp(argv[i], "--boxes")) {
            options.boxes_per_hour = std::atof(value("--boxes"));
        } else if (!std::strcmp(argv[i], "--no-videos")) {
            options.videos = false;
        } else if (!std::strcmp(argv[i], "--detail")) {
            detail = std::atof(value("--detail"));
        } else {
            Usage();
            return 2;
        }
    }
    // Asked for only after the loop, so the assets root is final by then.
    const GameDataMgr& tables = GameDataMgr::GetInstance();
    // Status 1 means the tables did not load; 2 is kept for a bad command line.
    if (!tables.loaded()) {
        std::fprintf(stderr, "gorvath-balance: %s\n", tables.error().c_str());
        return 1;
    }
    BalanceSim sim(tables, options);
    // detail goes only to the formatter, so it changes what is listed and not how the simulation
    // plays.
    std::fputs(FormatBalanceReport(sim.Run(), options, tables, detail).c_str(), stdout);
    return 0;
}
