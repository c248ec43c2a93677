#!/usr/bin/env bash
# Start-up time, memory and CPU of the desktop game under Xvfb with no window manager.
#   bench/desktop_bench.sh [build/release/blockfall]
# Needs xvfb and xdotool (installed with apt-get when missing and run as root).
set -euo pipefail
exe="$(realpath "${1:-build/release/blockfall}")"
. "$(dirname "$0")/xvfb_session.sh"
bench_needs xvfb xdotool

data="$(mktemp -d)"
bench_xvfb "${BENCH_DISPLAY:-:97}" "$data"  # another display when two benchmarks run side by side

# CPU time in the scheduler's own nanoseconds, so that a 10 s figure of a few milliseconds is
# not rounded to whole 10 ms clock ticks: every thread (bench_cpu_ns), or the main thread alone
# (the game's loop, without SDL's audio thread and the services' threads).
main_of() { awk '{ print $1 }' "/proc/$1/task/$1/schedstat"; }
rss_of() { awk '/VmRSS/ { print $2 / 1024 }' "/proc/$1/status"; }
window_of() { xdotool search --sync --onlyvisible --pid "$1" 2>/dev/null | head -1; }

# Start-up: from just before exec to the first presented picture; the menu with no arguments,
# the board at once with --board-type.
launch_ms() { bench_launch_ms "$data" "$exe" "$@"; }
best() { tr ' ' '\n' | grep . | sort -n | head -1; }
# Nine interleaved rounds of the two, so a busy moment weighs on both alike.
game_runs="" menu_runs=""
for _ in 1 2 3 4 5 6 7 8 9; do
  game_runs+="$(launch_ms --board-type 5) "
  menu_runs+="$(launch_ms) "
done
echo "launch to first game frame: median $(echo "$game_runs" | bench_median) ms, best $(echo "$game_runs" | best) ms (${game_runs% })"
echo "launch to first menu frame: median $(echo "$menu_runs" | bench_median) ms, best $(echo "$menu_runs" | best) ms (${menu_runs% }; budget: within 10 % of the game's)"

# The menu at rest: resident memory, CPU over 10 s, and pictures presented while nothing moves.
# The menu's opening fades and the title's bobs are over by about 4 s; rest is measured after 5.
"$exe" --data-dir "$data" 2>/dev/null &
pid=$!
sleep 5
c0=$(bench_cpu_ns "$pid"); sleep 10; c1=$(bench_cpu_ns "$pid")
echo "menu at rest: resident $(rss_of "$pid") MB (budget 25), CPU $(bench_percent "$c0" "$c1") % of a core (budget 0.5)"
kill "$pid"; wait "$pid" 2>/dev/null || true
# Presented pictures: the count at the end of a 3 s and of a 13 s run (SIGTERM ends the loop
# the normal way); the difference is what ten seconds at rest presented.
presented_after() {
  local pid
  BLOCKFALL_TIMING=1 "$exe" --data-dir "$data" 2>"$data/err" &
  pid=$!
  sleep "$1"
  kill -TERM "$pid"; wait "$pid" 2>/dev/null || true
  sed -n 's/.* \([0-9]*\) presented.*/\1/p' "$data/err" | tail -1
}
p5=$(presented_after 5); p15=$(presented_after 15)
echo "menu at rest: $(awk -v a="$p5" -v b="$p15" 'BEGIN { printf "%.1f", (b - a) / 10 }') redraws a second (budget 0; ${p5} presented by 5 s, ${p15} by 15 s)"

# Playing on the 14x28 board: pieces fall on their own.
"$exe" --data-dir "$data" --board-type 5 2>/dev/null &
pid=$!
sleep 2
c0=$(bench_cpu_ns "$pid"); sleep 10; c1=$(bench_cpu_ns "$pid")
echo "playing: resident $(rss_of "$pid") MB, CPU $(bench_percent "$c0" "$c1") % of a core"

# Paused (the quit dialog holds the game): the picture stands still.
win=$(window_of "$pid")
xdotool key --window "$win" Escape
sleep 1
c0=$(bench_cpu_ns "$pid"); m0=$(main_of "$pid"); sleep 10; c1=$(bench_cpu_ns "$pid"); m1=$(main_of "$pid")
echo "paused: CPU $(bench_percent "$c0" "$c1") % of a core (main thread $(bench_percent "$m0" "$m1") %)"

# Minimised: no frames at all. Without a window manager nothing minimises, so the window is
# unmapped (hidden) instead.
xdotool key --window "$win" Escape
xdotool windowminimize "$win" 2>/dev/null || true
sleep 0.5
if xwininfo -id "$win" 2>/dev/null | grep -q IsViewable; then xdotool windowunmap "$win"; fi
sleep 1
c0=$(bench_cpu_ns "$pid"); m0=$(main_of "$pid"); sleep 10; c1=$(bench_cpu_ns "$pid"); m1=$(main_of "$pid")
echo "hidden: CPU $(bench_percent "$c0" "$c1") % of a core (main thread $(bench_percent "$m0" "$m1") %)"
kill "$pid"; wait "$pid" 2>/dev/null || true
