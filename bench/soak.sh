#!/usr/bin/env bash
# Soak: a million headless frames of play that clears rows, loses and restarts, with the
# resident memory sampled from outside. After the first game it must not grow.
#   bench/soak.sh [build/release/blockfall] [frames]
set -euo pipefail
exe="${1:-build/release/blockfall}"
frames="${2:-1000000}"
tmp="$(mktemp -d)"
trap 'rm -rf -- "$tmp"' EXIT
# Per piece: a few turns, a few steps to one side, a drop; the restart button is tapped
# every five seconds, which does nothing while a game runs.
awk -v n="$frames" 'BEGIN {
  srand(13); f = 2;
  while (f < n) {
    r = int(rand() * 3); for (i = 0; i < r; i++) { printf "%d key_down space\n%d key_up space\n", f, f + 1; f += 2 }
    d = rand() < 0.5 ? "left" : "right"; m = int(rand() * 5)
    for (i = 0; i < m; i++) { printf "%d key_down %s\n%d key_up %s\n", f, d, f + 1, d; f += 2 }
    printf "%d key_down down\n%d key_up down\n", f, f + 1; f += 4
    if (int(f / 300) != int((f - 20) / 300)) { printf "%d touch_down 0 540 710\n%d touch_up 0 540 710\n", f, f + 1; f += 2 }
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
# The first game is over within the first tenth of the samples.
first="${samples[$((n / 10))]}" last="${samples[$((n - 1))]}"
max="$(printf '%s\n' "${samples[@]}" | sort -n | tail -n 1)"
games="$(grep -c '"e":"gameover"' "$tmp/trace" || true)"
cleared="$(grep '"e":"land"' "$tmp/trace" | grep -vc '"removed":0' || true)"
awk -v s="$start" -v e="$end" -v n="$frames" -v g="$games" -v c="$cleared" -v a="$first" -v b="$last" -v m="$max" -v k="$n" 'BEGIN {
  printf "soak: %d frames in %.1f s, %d games, %d landings that cleared rows\n", n, e - s, g, c
  printf "soak: resident memory after the first game %d kB, at the end %d kB, most %d kB (%d samples)\n", a, b, m, k
}'
