#!/usr/bin/env bash
# Soak: a million headless frames of play that clears rows, loses and restarts, with the
# resident memory sampled from outside. After the first games it must not grow.
#   bench/soak.sh [build/release/blockfall] [frames]
set -euo pipefail
exe="${1:-build/release/blockfall}"
frames="${2:-1000000}"
tmp="$(mktemp -d)"
trap 'rm -rf -- "$tmp"' EXIT
# Per piece: a few turns, a few steps to one side, a drop. The turns are taps on the spot of
# the game-over dialog's Restart button, so a finished game is restarted by the next piece's
# turn. The keys are only ones that cannot press a button: Space or Return would press
# whatever the keyboard focus of the game-over dialog has moved to, "Menu" too.
restart_x=740 restart_y=710  # Restart's centre on the 1080x1920 screen, y from the bottom
awk -v n="$frames" -v x="$restart_x" -v y="$restart_y" 'BEGIN {
  srand(13); f = 2;
  while (f < n) {
    r = 1 + int(rand() * 3); for (i = 0; i < r; i++) { printf "%d touch_down 0 %d %d\n%d touch_up 0 %d %d\n", f, x, y, f + 1, x, y; f += 2 }
    d = rand() < 0.5 ? "left" : "right"; m = int(rand() * 5)
    for (i = 0; i < m; i++) { printf "%d key_down %s\n%d key_up %s\n", f, d, f + 1, d; f += 2 }
    printf "%d key_down down\n%d key_up down\n", f, f + 1; f += 4
  }
}' >"$tmp/script"

rss() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status" 2>/dev/null || true; }
start=$(date +%s.%N)
"$exe" --headless --board-type 6 --seed 13 --frames "$frames" --script "$tmp/script" \
  --set options_immediate_block_fall=1 --trace "$tmp/trace" &
pid=$!
samples=()
while kill -0 "$pid" 2>/dev/null; do
  kb="$(rss "$pid")"
  [ -n "$kb" ] && samples+=("$kb")
  sleep 0.05
done
wait "$pid"
end=$(date +%s.%N)
n=${#samples[@]}
if [ "$n" -lt 4 ]; then echo "soak: run too short to sample ($n samples)" >&2; exit 1; fi
# A quarter in, the script is read (most of the memory: about 700,000 input events) and many
# games are over; the last twentieth may catch the teardown.
first="${samples[$((n / 4))]}" last="${samples[$((n * 19 / 20))]}"
max="$(printf '%s\n' "${samples[@]}" | sort -n | tail -n 1)"
games="$(grep -c '"e":"gameover"' "$tmp/trace" || true)"
cleared="$(grep '"e":"land"' "$tmp/trace" | grep -vc '"removed":0' || true)"
menus="$(grep -c '"e":"scene".*"index":0,' "$tmp/trace" || true)"
awk -v s="$start" -v e="$end" -v n="$frames" -v g="$games" -v c="$cleared" -v a="$first" -v b="$last" -v m="$max" -v k="$n" 'BEGIN {
  printf "soak: %d frames in %.1f s, %d games played, %d landings that cleared rows\n", n, e - s, g, c
  printf "soak: resident memory a quarter in %d kB, near the end %d kB, most %d kB (%d samples)\n", a, b, m, k
}'
# A game on the smallest board with every drop falling at once is over within seconds (about
# 100 frames here), and every piece's turn restarts a finished one: a game per 600 frames is
# the least a run that plays can give. Fewer means the input stopped reaching the games.
least=$((frames / 600))
if [ "$menus" -gt 0 ]; then
  echo "soak: the run went to the menu $menus times; the script no longer plays the board" >&2
  exit 1
fi
if [ "$games" -lt "$least" ]; then
  echo "soak: $games games played in $frames frames, fewer than the $least it should" >&2
  exit 1
fi
# Memory that keeps growing with the games is a leak: allow the allocator 4 MB of slack.
if [ "$last" -gt $((first + 4096)) ]; then
  echo "soak: resident memory grew from $first kB to $last kB while the games went on" >&2
  exit 1
fi
