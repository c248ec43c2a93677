#!/usr/bin/env bash
# The desktop game side by side with two falling-block games from Debian, its nearest peers,
# under Xvfb with no window manager, in interleaved rounds (medians):
# LTris (SDL 1.2: the fastest to its first picture and the lightest) and Galois (gtkmm and
# cairo: the least CPU while playing; it moves pieces a cell at a time, a few redraws a second).
# - Launch to the first picture that covers the whole window, for Blockfall and LTris, timed
#   for both at the same point by a preloaded shim on the X requests (bench/first_put_shim.c),
#   on a server that does not reset between runs (a desktop session, where the window manager
#   stays connected) and on one that does (each run then first waits for the reset after the
#   previous run's exit).
# - Resident memory and CPU over 10 s while playing: Blockfall on the 14x28 board, LTris in
#   its demo game, Galois in a new game (its pieces fall on their own).
#   bench/peer_compare.sh [-n ROUNDS] [build/release/blockfall]
# Needs xvfb, xdotool, ltris, galois and gcc (installed with apt-get when missing and run as root).
set -euo pipefail
rounds=9
if [ "${1:-}" = "-n" ]; then rounds=$2; shift 2; fi
exe="$(realpath "${1:-build/release/blockfall}")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/xvfb_session.sh"
bench_needs xvfb xdotool ltris galois gcc libx11-dev libxext-dev

work="$(mktemp -d)"
bench_xvfb "${BENCH_DISPLAY:-:92}" "$work"
gcc -shared -fPIC -O2 "$here/first_put_shim.c" -o "$work/first_put.so" -lX11 -lXext -ldl
# LTris is set-group-id (its score file), and the loader ignores LD_PRELOAD for such programs:
# a plain copy runs the same code.
cp /usr/games/ltris "$work/ltris"
Xvfb :91 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &  # the resetting one
resetting=$!
trap 'kill $resetting 2>/dev/null; kill %1 2>/dev/null; rm -rf "$work"' EXIT

# start NAME DISPLAY: starts one game with a fresh home and data folder; sets pid and err.
start() {
  rm -rf "${work:?}/home"; mkdir "$work/home"
  err="$work/home/err"
  case $1 in
    blockfall) HOME="$work/home" DISPLAY=$2 LD_PRELOAD="$work/first_put.so" "$exe" --data-dir "$work/home" --board-type 5 2>"$err" >/dev/null & ;;
    ltris) HOME="$work/home" DISPLAY=$2 LD_PRELOAD="$work/first_put.so" "$work/ltris" 2>"$err" >/dev/null & ;;
    galois) HOME="$work/home" DISPLAY=$2 /usr/games/galois 2>"$err" >/dev/null & ;;
  esac
  pid=$!
}
# play NAME: from its first screen into a game that plays on its own.
play() {
  case $1 in
    ltris)  # its menu takes the mouse: New Game, then Start Game (a demo game); the window is at 0,0
      xdotool mousemove 160 268; sleep 0.3; xdotool click 1; sleep 0.8
      xdotool mousemove 160 226; sleep 0.3; xdotool click 1 ;;
    galois)
      xdotool windowfocus "$(xdotool search --sync --onlyvisible --pid "$pid" | head -1)"; sleep 0.3; xdotool key ctrl+n ;;
  esac
}
launch_ms() {
  local t0 first try
  # A client that connects just as the server resets is turned away ("Couldn't open X11
  # display"): such a start is tried again, from a new clock.
  for try in 1 2 3; do
    t0=$(date +%s%3N)
    start "$1" "$2"
    for _ in $(seq 150); do
      grep -q "first full put at" "$err" 2>/dev/null && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.02
    done
    first=$(sed -n 's/.*first full put at \([0-9]*\) ms.*/\1/p' "$err" | head -1)
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
    [ -n "$first" ] && break
  done
  [ -n "$first" ] || { echo "no first picture from $1:" >&2; cat "$err" >&2; exit 1; }
  echo $((first - t0))
}
steady() {  # prints "RSS_MB CPU_PERCENT"
  local a b rss
  start "$1" "$DISPLAY"
  sleep 1.5; play "$1"; sleep 1
  a=$(bench_cpu_ns "$pid"); sleep 1
  rss=$(awk '/VmRSS/ { print $2 / 1024 }' "/proc/$pid/status")
  sleep 9; b=$(bench_cpu_ns "$pid")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  awk -v r="$rss" -v a="$a" -v b="$b" 'BEGIN { printf "%.1f %.2f\n", r, (b - a) / 1e9 * 10 }'
}

declare -A fast slow rss cpu
for _ in $(seq "$rounds"); do
  for n in blockfall ltris; do
    fast[$n]+="$(launch_ms "$n" "$DISPLAY") "
    slow[$n]+="$(launch_ms "$n" :91) "
  done
done
for _ in 1 2 3; do
  for n in blockfall ltris galois; do
    read -r r c < <(steady "$n")
    rss[$n]+="$r "; cpu[$n]+="$c "
  done
done
for n in blockfall ltris galois; do
  echo "$n"
  if [ -n "${fast[$n]:-}" ]; then
    echo "  first full picture, server kept: $(echo "${fast[$n]}" | bench_median) ms (${fast[$n]% })"
    echo "  first full picture, server resetting between runs: $(echo "${slow[$n]}" | bench_median) ms (${slow[$n]% })"
  fi
  echo "  playing: resident $(echo "${rss[$n]}" | bench_median) MB (${rss[$n]% }); CPU $(echo "${cpu[$n]}" | bench_median) % of a core (${cpu[$n]% })"
done
