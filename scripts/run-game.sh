#!/usr/bin/env bash
# Installs the dependencies, builds the game in release mode and starts it.
# Extra arguments are passed to the game (for example --save PATH or --skip-tutorial).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "${GORVATH_SKIP_DEPS:-0}" != "1" ]; then "$here/scripts/install-deps.sh"; fi
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DGORVATH_TESTS=OFF -DGORVATH_BENCH=OFF
cmake --build "$here/build/release" --target gorvath
exec "$here/build/release/app/gorvath" "$@"
