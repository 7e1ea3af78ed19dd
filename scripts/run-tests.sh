#!/usr/bin/env bash
# Installs the dependencies, builds the whole suite with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs it through CTest (window tests under Xvfb).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "${GORVATH_SKIP_DEPS:-0}" != "1" ]; then "$here/scripts/install-deps.sh"; fi
build="$here/build/test"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DGORVATH_SANITIZE=ON -DGORVATH_TESTS=ON -DGORVATH_BENCH=ON
cmake --build "$build"
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
jobs="$(nproc)"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
