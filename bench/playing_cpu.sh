#!/usr/bin/env bash
# CPU while playing on the 14x28 board, two or more builds side by side under Xvfb with no window
# manager, in interleaved rounds (medians): with a fresh data folder and with one whose first-start
# questions were answered (Return twice). CPU is every thread's run time from
# /proc/PID/task/*/schedstat (nanoseconds, no clock-tick rounding) over 10 s, from 2 s after start.
#   bench/playing_cpu.sh [-n ROUNDS] EXE [EXE...]
# Needs xvfb and xdotool (see desktop_bench.sh). Sound goes to SDL's dummy device.
set -euo pipefail
rounds=5
if [ "${1:-}" = "-n" ]; then rounds=$2; shift 2; fi
[ $# -ge 1 ] || { echo "usage: $0 [-n ROUNDS] EXE [EXE...]" >&2; exit 2; }
exes=()
for e in "$@"; do exes+=("$(realpath "$e")"); done

work="$(mktemp -d)"
. "$(dirname "$0")/xvfb_session.sh"
bench_xvfb "${BENCH_DISPLAY:-:96}" "$work"

# A data folder per build whose first-start questions are answered.
for i in "${!exes[@]}"; do
  mkdir -p "$work/answered$i"
  "${exes[$i]}" --data-dir "$work/answered$i" --board-type 5 2>/dev/null &
  pid=$!
  sleep 2
  win=$(xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -1)
  xdotool key --window "$win" Return; sleep 0.7; xdotool key --window "$win" Return; sleep 0.7
  kill -TERM "$pid"; wait "$pid" 2>/dev/null || true
done

# playing_percent EXE DATA_DIR
playing_percent() {
  local pid a b
  "$1" --data-dir "$2" --board-type 5 2>/dev/null &
  pid=$!
  sleep 2
  a=$(bench_cpu_ns "$pid"); sleep 10; b=$(bench_cpu_ns "$pid")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  bench_percent "$a" "$b"
}

declare -A fresh answered
for r in $(seq "$rounds"); do
  for i in "${!exes[@]}"; do
    rm -rf "$work/fresh"; mkdir "$work/fresh"
    fresh[$i]+="$(playing_percent "${exes[$i]}" "$work/fresh") "
    answered[$i]+="$(playing_percent "${exes[$i]}" "$work/answered$i") "
  done
done

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for i in "${!exes[@]}"; do
  echo "${exes[$i]}"
  echo "  playing, fresh data folder: $(echo "${fresh[$i]}" | median) % of a core (${fresh[$i]})"
  echo "  playing, questions answered: $(echo "${answered[$i]}" | median) % of a core (${answered[$i]})"
done
