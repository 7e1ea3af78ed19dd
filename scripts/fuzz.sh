#!/usr/bin/env bash
# Fuzzing the loaders of outside data with libFuzzer (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer), in build/fuzz/.
#
#   scripts/fuzz.sh build                     build the whole tree with the fuzz targets
#   scripts/fuzz.sh run TARGET MINUTES [N]    fuzz one target for MINUTES with N workers (3),
#                                             from its seeds in fuzz/corpus/TARGET; new inputs
#                                             go to build/fuzz/corpus/TARGET, findings to
#                                             build/fuzz/findings/TARGET
#   scripts/fuzz.sh list                      the targets
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build/fuzz"
targets() { (cd "$here/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//'); }

case "${1:-}" in
  build)
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DGORVATH_FUZZ=ON -DGORVATH_TESTS=ON -DGORVATH_BENCH=ON
    # The whole tree, tests and benchmarks too, so it keeps building under clang.
    cmake --build "$build"
    ;;
  run)
    target="${2:?which target (scripts/fuzz.sh list)}"
    minutes="${3:?for how many minutes}"
    workers="${4:-3}"
    [ -x "$build/fuzz/$target" ] || "$0" build
    mkdir -p "$build/corpus/$target" "$build/findings/$target"
    cd "$build/findings/$target"
    # Whole tables are long (the part table alone is 114 KB); other files stay short, so
    # mutations are not spent on the few huge regression seeds.
    max_len=65536
    [ "$target" = fuzz_tables ] && max_len=200000
    "$build/fuzz/$target" -max_total_time=$((minutes * 60)) -workers="$workers" -jobs="$workers" \
      -max_len="$max_len" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
      "$build/corpus/$target" "$here/fuzz/corpus/$target"
    ;;
  list) targets ;;
  *) sed -n '2,12p' "$0"; exit 2 ;;
esac
