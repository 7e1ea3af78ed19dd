#!/usr/bin/env bash
# Installs the dependencies and checks the include direction of every folder against its CMake
# links and the format of every C++ source; builds the whole suite with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs it through CTest (window tests under Xvfb); then builds the
# whole tree once more in release mode (-O3, not run), where g++ warns differently and any
# warning fails, so the optimised game, tests and benchmarks keep building without one.
# GORVATH_SKIP_RELEASE=1 skips that build.
# The web build is built and tested in headless Chromium too (GORVATH_SKIP_WEB=1 skips it).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "${GORVATH_SKIP_DEPS:-0}" != "1" ]; then "$here/scripts/install-deps.sh"; fi
# Quick checks before the long build: every include follows the links its folder declares in
# CMake, and every C++ source is formatted with the root .clang-format.
/usr/bin/python3 "$here/scripts/check-layers.py" "$here"
"$here/scripts/check-format.sh"
build="$here/build/test"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DGORVATH_SANITIZE=ON -DGORVATH_TESTS=ON -DGORVATH_BENCH=ON -DGORVATH_ANDROID=ON
cmake --build "$build"
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
jobs="$(nproc)"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
# The web build and its tests: the game's test programs and the float conversions under node,
# the game in headless Chromium.
# Its libraries, built from Debian's source packages, are kept outside the clone between runs.
# GORVATH_SKIP_WEB=1 skips it.
if [ "${GORVATH_SKIP_WEB:-0}" != "1" ]; then
  if [ "${GORVATH_SKIP_DEPS:-0}" != "1" ]; then "$here/scripts/install-web-deps.sh"; fi
  export GORVATH_WEB_LIBS="${GORVATH_WEB_LIBS:-${XDG_CACHE_HOME:-$HOME/.cache}/gorvath-web/libs}"
  GORVATH_SKIP_DEPS=1 GORVATH_WEB_SERVE=0 GORVATH_WEB_TESTS=ON "$here/scripts/run-web.sh"
  NODE_PATH="/usr/share/nodejs" cmake --build "$here/build/web"
  "$here/tests/web/run.sh" "$here/build/web" "$build/app/gorvath"
fi
# The whole tree also builds in Release (-O3), not run, so it stays built.
if [ "${GORVATH_SKIP_RELEASE:-0}" != "1" ]; then
  release="$here/build/release-all"
  cmake -S "$here" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DGORVATH_TESTS=ON -DGORVATH_BENCH=ON
  cmake --build "$release"
fi
# The libFuzzer targets are built (not run) under clang, so the fuzz build stays whole.
if [ "${GORVATH_SKIP_FUZZ_BUILD:-0}" != "1" ]; then "$here/scripts/fuzz.sh" build; fi
