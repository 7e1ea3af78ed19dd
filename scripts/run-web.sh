#!/usr/bin/env bash
# Builds the game for the web and serves it on 127.0.0.1: installs Debian's emscripten and the
# rest of deps/web-packages.txt, builds the libraries from Debian's source packages once into
# GORVATH_WEB_LIBS (default build/web-libs), builds the game under build/web/ and serves
# build/web/site/ on GORVATH_WEB_PORT (default 8080). GORVATH_WEB_SERVE=0 only builds;
# GORVATH_SKIP_DEPS=1 skips the packages; GORVATH_WEB_TESTS=ON also configures the game's test
# programs that run under node (built by `cmake --build build/web`, run by tests/web/run.sh).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "${GORVATH_SKIP_DEPS:-0}" != "1" ]; then "$here/scripts/install-web-deps.sh"; fi
libs="${GORVATH_WEB_LIBS:-$here/build/web-libs}"
build="$here/build/web"
# Debian's emscripten runs its JavaScript tools with Debian's node modules (acorn).
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
"$here/scripts/web-libs.sh" "$libs"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/cmake/Emscripten.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DGORVATH_TESTS="${GORVATH_WEB_TESTS:-OFF}" -DGORVATH_BENCH=OFF -DGORVATH_WEB_LIBS="$libs"
cmake --build "$build" --target gorvath
if [ "${GORVATH_WEB_SERVE:-1}" = "0" ]; then exit 0; fi
port="${GORVATH_WEB_PORT:-8080}"
echo "Gorvath is served at http://127.0.0.1:$port/ (Ctrl-C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$build/site"
