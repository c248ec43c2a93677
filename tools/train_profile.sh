#!/usr/bin/env bash
# Records the profile that the package build is optimised with (see BLOCKFALL_PROFILE in
# CMakeLists.txt): a build that counts what runs plays a scripted game and shows the menu, in
# a window of SDL's offscreen video driver, so no display is needed. It starts over each time.
#   tools/train_profile.sh
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/profile
rm -rf "$out"
mkdir -p "$out"
cmake --preset profile -G Ninja >/dev/null
cmake --build build/profile-gen -j"$(nproc)" --target blockfall
tmp="$(mktemp -d)"
trap 'rm -rf -- "$tmp"' EXIT

# Per piece a few turns (space), a few steps to one side and a fall sped up with the down key
# held, as a player plays; the pause dialog once, opened and closed with Escape.
awk 'BEGIN {
  srand(7); f = 30;
  while (f < 3400) {
    r = int(rand() * 3); for (i = 0; i < r; i++) { printf "%d key_down space\n%d key_up space\n", f, f + 1; f += 6 }
    d = rand() < 0.5 ? "left" : "right"; m = int(rand() * 5)
    for (i = 0; i < m; i++) { printf "%d key_down %s\n%d key_up %s\n", f, d, f + 1, d; f += 6 }
    printf "%d key_down down\n%d key_up down\n", f, f + 30; f += 40
    if (f > 1800 && !paused) { printf "%d key_down escape\n%d key_up escape\n%d key_down escape\n%d key_up escape\n", f, f + 1, f + 90, f + 91; f += 120; paused = 1 }
  }
}' >"$tmp/play"
echo "# the menu at rest" >"$tmp/menu"

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
game=build/profile-gen/blockfall
"$game" --data-dir "$tmp/play-data" --window 540x960 --board-type 5 --seed 7 --frames 3600 --script "$tmp/play" >/dev/null
"$game" --data-dir "$tmp/menu-data" --window 540x960 --frames 600 --script "$tmp/menu" >/dev/null
# find stops at the first file: under pipefail a reader that quits early would fail the check.
[ -n "$(find "$out" -name '*.gcda' -print -quit)" ] || { echo "train_profile: the run recorded nothing" >&2; exit 1; }
touch "$out/recorded"  # the release build takes the profile while no source is newer than this
echo "profile recorded in $out"
