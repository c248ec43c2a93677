#!/usr/bin/env bash
# Runs each fuzz target a fixed number of times from its committed seeds with a fixed seed,
# so that a run is reproducible. New inputs go to a scratch folder, never into the corpus;
# a failing input is copied to build/fuzz-failures/.
#   tests/fuzz/run.sh [build dir, default build/sanitize]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
bin="${1:-$root/build/sanitize}/tests/fuzz"
# Settings inputs go through the file system, so that target gets fewer runs.
targets=(script_reader:300000 set_reader:300000 settings_file:20000)

for entry in "${targets[@]}"; do
  name="${entry%%:*}" runs="${entry##*:}"
  work="$(mktemp -d)"
  if ! "$bin/fuzz_$name" -runs="$runs" -seed=1 -max_len=4096 -artifact_prefix="$work/" \
      "$work" "$root/tests/fuzz/corpus/$name" >"$work/log" 2>&1; then
    tail -n 60 "$work/log" >&2
    mkdir -p "$root/build/fuzz-failures"
    find "$work" -maxdepth 1 -name 'crash-*' -o -maxdepth 1 -name 'leak-*' -o -maxdepth 1 -name 'timeout-*' |
      xargs -r cp -t "$root/build/fuzz-failures/"
    echo "fuzz $name: FAILED; input kept in build/fuzz-failures/" >&2
    rm -rf -- "$work"
    exit 1
  fi
  echo "fuzz $name: $runs runs, seed 1, $(grep -o 'cov: [0-9]*' "$work/log" | tail -n 1)"
  rm -rf -- "$work"
done
