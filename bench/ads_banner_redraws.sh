#!/usr/bin/env bash
# Redraws of the desktop menu with a bottom banner that stands still, under Xvfb with no
# window manager: once the banner is up the picture should not be presented again.
#   bench/ads_banner_redraws.sh [build/release/blockfall] [seconds]
# Needs xvfb (installed with apt-get when missing and run as root).
set -euo pipefail
exe="$(realpath "${1:-build/release/blockfall}")"
seconds="${2:-10}"
. "$(dirname "$0")/xvfb_session.sh"
bench_needs xvfb

data="$(mktemp -d)"
bench_xvfb :96 "$data"

ticks=$(getconf CLK_TCK)
cpu_of() { awk -v t="$ticks" '{ print ($14 + $15) / t }' "/proc/$1/stat"; }

# A returning player outside the EU: the main screen asks for the banner at once.
BLOCKFALL_TIMING=1 "$exe" --data-dir "$data" --set first_game_start=0 --ads fill=1,latency=0.5 2>"$data/err" &
pid=$!
sleep 3  # start-up, the banner's load and its first picture
c0=$(cpu_of "$pid")
sleep "$seconds"
c1=$(cpu_of "$pid")
kill -TERM "$pid"  # SDL turns it into a quit: the run ends the normal way and reports
wait "$pid" 2>/dev/null || true
line=$(grep "presented" "$data/err" | tail -1)
[ -n "$line" ] || { echo "no report" >&2; cat "$data/err" >&2; exit 1; }
frames=$(sed -n 's/.*: \([0-9]*\) frames.*/\1/p' <<<"$line")
last=$(sed -n 's/.*the last at frame \([0-9]*\).*/\1/p' <<<"$line")
echo "$line"
# Frames run after the last present, against the frames of the measured stretch.
echo "menu with a still banner: no new picture for the last $((frames - last)) frames" \
     "(about $((seconds * 60)) in the measured ${seconds} s); CPU" \
     "$(awk -v a="$c0" -v b="$c1" -v s="$seconds" 'BEGIN { printf "%.1f", (b - a) * 100 / s }') % of a core"
