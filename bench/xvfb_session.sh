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
