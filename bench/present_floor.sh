#!/usr/bin/env bash
# What any SDL program that draws 60 pictures a second costs here, next to the game playing:
# CPU over 10 s (every thread, in nanoseconds from the scheduler), medians of interleaved rounds,
# under Xvfb with no window manager, for bench/present_floor.c sleeping to each step, also
# polling events, also sending two small boxes a frame; and the game on the 14x28 board.
#   bench/present_floor.sh [-n ROUNDS] [build/release/blockfall]
# Needs xvfb and gcc (installed with apt-get when missing and run as root).
set -euo pipefail
rounds=3
if [ "${1:-}" = "-n" ]; then rounds=$2; shift 2; fi
exe="$(realpath "${1:-build/release/blockfall}")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/xvfb_session.sh"
bench_needs xvfb gcc

work="$(mktemp -d)"
bench_xvfb "${BENCH_DISPLAY:-:90}" "$work"
# shellcheck disable=SC2046  # pkg-config's flags are words
gcc -O2 "$here/present_floor.c" -o "$work/floor" $(pkg-config --cflags --libs sdl2)

percent() {  # percent COMMAND...: CPU over 10 s, from 2 s after start
  local pid a b
  "$@" 2>/dev/null >/dev/null &
  pid=$!
  sleep 2; a=$(bench_cpu_ns "$pid"); sleep 10; b=$(bench_cpu_ns "$pid")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  bench_percent "$a" "$b"
}
declare -A cpu
for _ in $(seq "$rounds"); do
  for m in sleep poll present; do cpu[$m]+="$(percent "$work/floor" "$m") "; done
  rm -rf "$work/data"; mkdir "$work/data"
  cpu[game]+="$(percent "$exe" --data-dir "$work/data" --board-type 5) "
done
echo "sleep to each of 60 steps a second: $(echo "${cpu[sleep]}" | bench_median) % of a core (${cpu[sleep]% })"
echo "  and poll SDL's events each step: $(echo "${cpu[poll]}" | bench_median) % (${cpu[poll]% })"
echo "  and send two small boxes each step: $(echo "${cpu[present]}" | bench_median) % (${cpu[present]% })"
echo "the game playing on 14x28: $(echo "${cpu[game]}" | bench_median) % (${cpu[game]% })"
