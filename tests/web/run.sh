#!/usr/bin/env bash
# Builds the browser version (the web preset) and plays it in headless Chromium. Where there
# is no emscripten or no Chromium it says so in one line and skips.
#   tests/web/run.sh [BLOCKFALL_EXE]    (the desktop build's program, for the headless replay;
#                                        default build/release/blockfall; CHROMIUM=... another browser)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
exe="${1:-build/release/blockfall}"
chromium="${CHROMIUM:-$(command -v chromium || true)}"

if ! command -v em++ >/dev/null 2>&1; then
  echo "web tests: skipped: emscripten is not installed (apt-get install emscripten node-acorn)"
  exit 0
fi
if [ -z "$chromium" ] || [ ! -x "$chromium" ]; then
  echo "web tests: skipped: no Chromium installed (apt-get install chromium)"
  exit 0
fi
[ -x "$exe" ] || { echo "web tests: no headless program at '$exe' (build the release preset first)" >&2; exit 2; }

export NODE_PATH=/usr/share/nodejs  # emscripten's optimiser needs acorn from there
cmake --preset web -G Ninja >/dev/null
cmake --build build/web -j"$(nproc)"
# The font is served with its licence beside it.
[ -s build/web/page/DejaVu-LICENSE.txt ] && ls build/web/page/*.woff2 >/dev/null 2>&1 ||
  { echo "web tests: the page lacks its font or the font's licence" >&2; exit 1; }
python3 tests/web/browser_test.py build/web/page "$exe" --chromium "$chromium" --shots build/web/shots
# The page as an installed app: manifest and icons, compressed delivery, offline starts, updates.
python3 tests/web/pwa_test.py build/web --chromium "$chromium" --shots build/web/shots
