#!/usr/bin/env bash
# Compile-only check of the portable code with clang 14 and libc++, the library the
# browser build gets. Installs nothing: without clang++-14 or libc++ it says so and skips.
#   tools/check_portability.sh        (CLANGXX=... to try another clang)
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cxx="${CLANGXX:-clang++-14}"
dirs=(engine gameplay app dialogs util ui content animation analytics menu ads privacy backends/headless)
flags=(-std=c++20 -stdlib=libc++ -Wall -Wextra -Werror -ffp-contract=off -I"$root/src")

if ! command -v "$cxx" >/dev/null 2>&1; then
  echo "check_portability: $cxx not found, skipped (apt-get install clang-14)" >&2
  exit 0
fi
if ! printf '#include <version>\n#ifndef _LIBCPP_VERSION\n#error\n#endif\n' |
    "$cxx" "${flags[@]}" -x c++ -fsyntax-only - >/dev/null 2>&1; then
  echo "check_portability: libc++ not usable with $cxx, skipped (apt-get install libc++-14-dev libc++abi-14-dev)" >&2
  exit 0
fi

tmp="$(mktemp -d)"
trap 'rm -rf -- "$tmp"' EXIT

files=()
for d in "${dirs[@]}"; do
  [ -d "$root/src/$d" ] || continue
  while IFS= read -r -d '' f; do files+=("$f"); done < <(find "$root/src/$d" -name '*.cpp' -print0 | sort -z)
done

# The sources' coroutine bodies (the game manager, toasts, ads) compile here on libc++'s
# <coroutine>. Emscripten's older libc++ has only <experimental/coroutine>, which
# engine/coroutine.h falls back to; a probe awaiting every kind of wait is compiled on both.
probe="$tmp/coroutine_probe.cpp"
cat >"$probe" <<'EOF'
#include "engine/routine.h"
engine::Routine Probe(float s) {
    co_await engine::NextFrame{};
    co_await engine::WaitSeconds{s};
    co_await engine::WaitRealSeconds{s};
    co_await engine::WaitUntil{[] { return true; }};
    co_await engine::PollEvery{s, [] { return true; }};
}
EOF

# One compiler per core: the files are independent.
jobs="$(nproc 2>/dev/null || echo 2)"
n=0
check() {  # label, extra flags..., file; runs in the background, leaves a .fail file on failure
  local label="$1" file="${*: -1}"
  n=$((n + 1))
  local log="$tmp/$n.log"
  (
    if ! "$cxx" "${flags[@]}" "${@:2:$#-2}" -c "$file" -o /dev/null >"$log" 2>&1; then
      local name="${file#"$root"/}"
      { echo "FAIL ${name#"$tmp"/}${label:+ ($label)}"; head -n 20 "$log"; } >"$tmp/$n.fail"
    fi
  ) &
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
}

for f in "${files[@]}"; do check "" "$f"; done
check "coroutine probe" "$probe"
if printf '#include <experimental/coroutine>\n' | "$cxx" "${flags[@]}" -x c++ -fsyntax-only - >/dev/null 2>&1; then
  check "coroutine probe, experimental header" -DBLOCKFALL_EXPERIMENTAL_COROUTINES "$probe"
fi
wait
checked=$n
failed=0
for f in "$tmp"/*.fail; do
  [ -e "$f" ] || continue
  cat "$f"
  failed=$((failed + 1))
done

if [ "$failed" -ne 0 ]; then
  echo "check_portability: $failed of $checked failed with $cxx and libc++" >&2
  exit 1
fi
echo "check_portability: all $checked compile with $cxx and libc++"
