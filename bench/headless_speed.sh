#!/usr/bin/env bash
# Frames per second of a headless game under random play, restarts included.
#   bench/headless_speed.sh [build/release/blockfall] [frames]
set -euo pipefail
exe="${1:-build/release/blockfall}"
frames="${2:-200000}"
script="$(mktemp)"
trap 'rm -f "$script"' EXIT
# A random key every ten frames; a tap where the restart button sits every five seconds.
awk -v n="$frames" 'BEGIN {
  srand(42); split("left right space down", keys, " ");
  for (f = 0; f < n; f += 10) {
    k = keys[int(rand() * 4) + 1];
    printf "%d key_down %s\n%d key_up %s\n", f, k, f + 1, k;
    if (f % 300 == 0) printf "%d touch_down 0 540 710\n%d touch_up 0 540 710\n", f + 2, f + 3;
  }
}' > "$script"
start=$(date +%s.%N)
"$exe" --headless --board-type 5 --seed 1 --frames "$frames" --script "$script" --trace /dev/null
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v n="$frames" 'BEGIN { t = e - s; printf "%d frames in %.3f s: %.0f frames per second\n", n, t, n / t }'
