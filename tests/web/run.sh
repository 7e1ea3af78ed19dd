#!/usr/bin/env bash
# The web build's tests: the game's test programs (tests/CMakeLists.txt names them) and its
# float conversions and number texts under node, the fonts it packages against the game's texts,
# then the game in headless Chromium, compared with the desktop's first frame on a new save, and
# its saves page through the browser's clipboard.
#   tests/web/run.sh WEB_BUILD_DIR DESKTOP_GORVATH
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
web="$(cd "$1" && pwd)"
desktop="$2"
out="$web/test-out"
rm -rf "$out"
mkdir -p "$out/desktop"
ctest --test-dir "$web" --output-on-failure -j "$(nproc)"
# Node 18 and later fetch the wasm through their own fetch, which cannot read a file path.
node --no-experimental-fetch "$web/web/gorvath-web-charconv.js"
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" "$desktop" \
  --save "$out/desktop/save.db" --screenshot "$out/desktop-first.png" --frames 60 >/dev/null
(cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
cd "$here"
# One browser at a time: each plays the game at the browser's own pace, and two would share the
# machine's cores (the taps of one then come before the game has drawn what they aim at).
GORVATH_WEB_SITE="$web/site" GORVATH_DESKTOP_SHOT="$out/desktop-first.png" GORVATH_WEB_OUT="$out" \
  node --test --test-concurrency=1 game.test.mjs saves.test.mjs
