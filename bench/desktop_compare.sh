#!/usr/bin/env bash
# Two or more builds of the desktop game side by side under Xvfb, no window manager:
# launch to first paint (menu and board) and resident memory (menu and playing), in
# interleaved rounds so a busy machine weighs on every build alike; medians.
#   bench/desktop_compare.sh [-n ROUNDS] EXE [EXE...]
# Needs xvfb (see desktop_bench.sh). Sound goes to SDL's dummy device, as in desktop_bench.sh.
set -euo pipefail
rounds=9
if [ "${1:-}" = "-n" ]; then rounds=$2; shift 2; fi
[ $# -ge 1 ] || { echo "usage: $0 [-n ROUNDS] EXE [EXE...]" >&2; exit 2; }
exes=()
for e in "$@"; do exes+=("$(realpath "$e")"); done

data="$(mktemp -d)"
. "$(dirname "$0")/xvfb_session.sh"
bench_xvfb :98 "$data"

# launch_ms EXE [ARGS...]: from just before exec to the first presented picture.
launch_ms() { bench_launch_ms "$data" "$@"; }

# rss_mb EXE [ARGS...]: resident memory after 3 s.
rss_mb() {
  local exe=$1 pid rss
  shift
  rm -rf "${data:?}"/*
  "$exe" --data-dir "$data" "$@" 2>/dev/null &
  pid=$!
  sleep 3
  rss=$(awk '/VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status")
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  echo "$rss"
}

declare -A game menu rssGame rssMenu
for _ in $(seq "$rounds"); do
  for e in "${exes[@]}"; do
    game[$e]+="$(launch_ms "$e" --board-type 5) "
    menu[$e]+="$(launch_ms "$e") "
  done
done
for _ in $(seq $(((rounds + 2) / 3))); do
  for e in "${exes[@]}"; do
    rssGame[$e]+="$(rss_mb "$e" --board-type 5) "
    rssMenu[$e]+="$(rss_mb "$e") "
  done
done
for e in "${exes[@]}"; do
  echo "$e"
  echo "  launch to first game frame: $(echo "${game[$e]}" | bench_median) ms (median of $rounds: ${game[$e]})"
  echo "  launch to first menu frame: $(echo "${menu[$e]}" | bench_median) ms (median of $rounds: ${menu[$e]})"
  echo "  resident playing: $(echo "${rssGame[$e]}" | bench_median) MB (${rssGame[$e]})"
  echo "  resident in the menu: $(echo "${rssMenu[$e]}" | bench_median) MB (${rssMenu[$e]})"
done
