#!/usr/bin/env bash
# Kills headless runs with SIGKILL at random moments around the save of a new best score.
# After every kill the settings file must load without a word (it parses, no key reset)
# and hold the old best or the new one, never less; the next start leaves no temporary file.
# A line of the analytics files torn by a kill is ended before the next start's first line.
#   tools/kill_test.sh [build/release/blockfall] [runs]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
exe="${1:-$root/build/release/blockfall}"
runs="${2:-300}"
tmp="$(mktemp -d)"
trap 'rm -rf -- "$tmp"' EXIT
data="$tmp/data"
file="$data/settings.json"
mkdir -p "$data"

# The scripted game scores 800 and ends at frame 118 of 160 (board 6, seed 13).
game=("$exe" --headless --board-type 6 --seed 13 --frames 160 --script "$root/tools/kill_test.script"
      --trace /dev/null --data-dir "$data")

fail() { echo "kill_test: $*" >&2; [ -f "$file" ] && sed 's/^/  /' "$file" >&2; exit 1; }
write_best() {  # the file as a player's earlier run left it
  printf '{\n  "highscore_board_6": %d,\n  "options_immediate_block_fall": 1\n}\n' "$1" >"$file.new"
  mv "$file.new" "$file"
}
best() { sed -n 's/^ *"highscore_board_6": \([0-9-]*\),\{0,1\}$/\1/p' "$file"; }
# A start reads the file; any line on stderr means it did not load cleanly.
start() {
  "$exe" --headless --board-type 6 --seed 1 --frames 0 --data-dir "$data" >/dev/null 2>"$tmp/err" ||
    fail "a start after a kill failed: $(cat "$tmp/err")"
  [ -s "$tmp/err" ] && fail "the file did not load cleanly after a kill: $(cat "$tmp/err")"
  if ls "$data" | grep -q '\.tmp-'; then fail "a temporary file survived the next start: $(ls "$data")"; fi
  if ls "$data" | grep -q '\.corrupt-'; then fail "a file was kept aside as corrupt: $(ls "$data")"; fi
}

write_best 0
"${game[@]}" >/dev/null
new="$(best)"
[ "${new:-0}" -gt 0 ] || fail "the scripted game did not store a new best"

killed=0 kept=0 saved=0 temps=0
for ((i = 0; i < runs; i++)); do
  old=$((RANDOM % new))
  write_best "$old"
  "${game[@]}" >/dev/null 2>&1 &
  pid=$!
  sleep "0.0$(printf '%02d' $((RANDOM % 35)))"
  if kill -KILL "$pid" 2>/dev/null; then killed=$((killed + 1)); fi
  wait "$pid" 2>/dev/null || true
  if ls "$data" | grep -q '\.tmp-'; then temps=$((temps + 1)); fi
  start
  b="$(best)"
  if [ "$b" = "$old" ]; then kept=$((kept + 1))
  elif [ "$b" = "$new" ]; then saved=$((saved + 1))
  else fail "after run $i the best is '${b}', not $old or $new"
  fi
done
# Two events on one line: a torn line with the next start's first glued onto it.
glued="$(cat "$data"/analytics/*.jsonl* 2>/dev/null | grep -c '{"seq":.*{"seq":' || true)"
[ "$glued" = 0 ] || fail "$glued analytics lines hold a torn line and the next one"
torn="$(cat "$data"/analytics/*.jsonl* 2>/dev/null | grep -vc '}$' || true)"
echo "kill_test: $runs runs, $killed killed while running; $kept kept the old best, $saved hold the new one;" \
     "$temps left a temporary file, each removed at the next start; $torn torn analytics lines, none spoiling the next"
