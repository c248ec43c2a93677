# Sourced by the desktop benchmarks: the packages they need, and an Xvfb display with no
# window manager for the length of the script, with sound on SDL's dummy device.

# bench_needs PACKAGE...: installs what is missing when run as root, else says what is needed.
bench_needs() {
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      [ "$(id -u)" -eq 0 ] && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$p" >/dev/null || { echo "needs $p" >&2; exit 2; }
    fi
  done
}

# bench_xvfb DISPLAY DIR: Xvfb on DISPLAY until the script exits, which also removes DIR.
# -noreset: an X server resets when its last client leaves, and the next client to connect waits
# for that (25-45 ms here). On a desktop the window manager and the panel stay connected, so it
# never happens there; without the flag a benchmark that starts one game right after another
# measures the server's reset, not the game.
bench_xvfb() {
  Xvfb "$1" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  # shellcheck disable=SC2064  # the pid and the folder are fixed now
  trap "kill $! 2>/dev/null; rm -rf '$2'" EXIT
  export DISPLAY="$1" SDL_AUDIODRIVER=dummy
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}

# bench_launch_ms DIR EXE [ARGS...]: ms from just before exec to the game's first presented
# picture (its BLOCKFALL_TIMING line), with DIR emptied first and given as its data folder.
bench_launch_ms() {
  local dir=$1 exe=$2 start first pid
  shift 2
  rm -rf "${dir:?}"/*
  start=$(date +%s%3N)
  BLOCKFALL_TIMING=1 "$exe" --data-dir "$dir" "$@" 2>"$dir/err" &
  pid=$!
  for _ in $(seq 150); do grep -q "first frame at" "$dir/err" 2>/dev/null && break; sleep 0.02; done
  first=$(sed -n 's/.*first frame at \([0-9]*\) ms.*/\1/p' "$dir/err" | head -1)
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  [ -n "$first" ] || { echo "no first frame reported by $exe" >&2; cat "$dir/err" >&2; exit 1; }
  echo $((first - start))
}

# bench_cpu_ns PID: the CPU time of every thread of PID so far, in nanoseconds from the
# scheduler (no clock-tick rounding).
bench_cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'; }
# bench_percent A B: the CPU between two readings in nanoseconds 10 s apart, in % of a core.
bench_percent() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b - a) / 1e9 * 10 }'; }

# bench_median: the middle one of the numbers on stdin (of an even count, the lower middle).
bench_median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
