#!/usr/bin/env bash
# Blockfall set-up: installs what is missing, builds, then plays or tests.
#   ./run.sh play [game options]   build the game alone and start it
#   ./run.sh test                  build and run every test
#   ./run.sh quick                 the release build and its test suite only (CI's first lane)
#   ./run.sh web                   build the browser version and serve it on 127.0.0.1 (PORT=8000)
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(g++ cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libfontconfig-dev fonts-dejavu-core
  nlohmann-json3-dev libcurl4-openssl-dev libgtest-dev libgmock-dev libbenchmark-dev)

# The test run also checks that the portable code builds with clang 14 and libc++, validates
# the installed game and its Debian package with Debian's own tools, and plays the browser
# version in headless Chromium; the sources are checked against the pinned format first.
TEST_PACKAGES=(clang-14 clang-format libc++-14-dev libc++abi-14-dev desktop-file-utils appstream dpkg-dev lintian
  emscripten node-acorn chromium python3-fonttools python3-brotli)

# The browser version: emscripten (its optimiser needs node-acorn), the font, the JSON header,
# and for the page's packer fontTools (the font's cut, WOFF2) and brotli (.br copies, WOFF2).
WEB_PACKAGES=(cmake ninja-build emscripten node-acorn fonts-dejavu-core nlohmann-json3-dev python3
  python3-fonttools python3-brotli)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

# The release build, without a profile or link-time optimisation: the package build (README,
# "Install") has both; they save a few hundredths of a core while playing and cost a training
# run, a full compile after every change and some 10 s a program at its link, which a first
# play or a test run should not wait for.
build() {  # build [TARGET]: everything, or one target and what it needs
  cmake --preset release -G Ninja >/dev/null
  cmake --build build/release -j"$(nproc)" ${1:+--target "$1"}
}

run_suite() {
  build
  # .ci/run has just run this very suite in its quick lane: the whole run goes on from there.
  [ -n "${BLOCKFALL_SUITE_PASSED:-}" ] && return 0
  ctest --test-dir build/release -j"$(nproc)" --output-on-failure
}

# Sanitizers, fuzzing, the thread checks and the kill test (README: "Hardening").
HARDENING_PACKAGES=(libclang-rt-14-dev)
run_hardening() {
  cmake --preset sanitize -G Ninja >/dev/null
  cmake --build build/sanitize -j"$(nproc)"
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --test-dir build/sanitize -j"$(nproc)" --output-on-failure
  tests/fuzz/run.sh build/sanitize
  # A suite that starts threads holds a file named THREADS; only those run under the thread sanitizer.
  local suites=() marker
  for marker in tests/*/THREADS; do
    [ -e "$marker" ] && suites+=("$(basename "$(dirname "$marker")")_tests")
  done
  if [ ${#suites[@]} -gt 0 ]; then
    cmake --preset tsan -G Ninja >/dev/null
    cmake --build build/tsan -j"$(nproc)" --target "${suites[@]}"
    TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan -L Threads -j"$(nproc)" --output-on-failure
  else
    echo "thread sanitizer: no suite has a THREADS file yet, nothing to run"
  fi
  tools/kill_test.sh build/release/blockfall 200
}

mode="${1:-}"
[ $# -gt 0 ] && shift
case "$mode" in
  play)
    install_missing
    build blockfall
    exec build/release/blockfall "$@"
    ;;
  quick)
    PACKAGES+=("${TEST_PACKAGES[@]}" "${HARDENING_PACKAGES[@]}")
    install_missing
    tools/check_format.sh
    run_suite
    ;;
  test)
    PACKAGES+=("${TEST_PACKAGES[@]}" "${HARDENING_PACKAGES[@]}")
    install_missing
    tools/check_format.sh
    run_suite
    tools/check_includes.sh
    tools/check_portability.sh
    tests/web/run.sh build/release/blockfall
    run_hardening
    ;;
  web)
    PACKAGES=("${WEB_PACKAGES[@]}")
    install_missing
    export NODE_PATH=/usr/share/nodejs
    cmake --preset web -G Ninja >/dev/null
    cmake --build build/web -j"$(nproc)"
    # The .br and .gz copies with their Content-Encoding, a year's caching for hashed names.
    exec python3 tools/serve_web.py build/web/page --port "${PORT:-8000}"
    ;;
  *)
    echo "usage: ./run.sh play [options] | ./run.sh test | ./run.sh quick | ./run.sh web" >&2
    exit 2
    ;;
esac
