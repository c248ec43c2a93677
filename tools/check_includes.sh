#!/usr/bin/env bash
# Checks the include rules of the layer table in docs/ARCHITECTURE.md ("Layers"): which folder
# of src/ may include which. Prints one line per breach and exits 1; silent and 0 when all is well.
# The build holds the same table (blockfall_layer in CMakeLists.txt: a wrong include fails to
# compile); this is the quick first word, and it names the rule that was broken.
#   tools/check_includes.sh [SRC_DIR]     (default: the src/ beside this script)
set -uo pipefail
src="${1:-$(cd "$(dirname "$0")/.." && pwd)/src}"
[ -d "$src" ] || { echo "check_includes: no folder '$src'" >&2; exit 2; }

cd "$src" || exit 2
find . -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) -print0 | sort -z | xargs -0 awk '
BEGIN {
  # The game subsystems include each other as the design needs; below them util/ (plain
  # helpers), above them ui/ (the screen components that follow the game manager) and content/.
  subsystems = "gameplay app menu dialogs ads privacy analytics animation"
  n = split(subsystems, s, " ")
  for (i = 1; i <= n; ++i) isSub[s[i]] = 1
  status = 0
}
function layerOf(rel,   parts, k) {
  if (rel == "main.cpp") return "main.cpp"
  k = split(rel, parts, "/")
  if (k < 2) return "?"
  if (parts[1] == "backends") return k >= 3 ? "backends/" parts[2] : "?"
  return parts[1]
}
# The folders a layer may include, space separated; "*" for anything, "?" for no layer.
function allowedFor(l) {
  if (l == "platform") return "platform"
  if (l == "engine") return "engine platform"
  if (l == "util") return "engine platform util"
  if (l == "app/*.h") return "engine platform util app"
  if (l in isSub) return "engine platform util " subsystems
  if (l == "ui") return "engine platform util ui " subsystems
  if (l ~ /^backends\//) return "platform engine " l
  if (l == "services") return "platform services"
  if (l == "content") return "engine platform util ui content " subsystems
  if (l == "launch") return "*"
  if (l == "main.cpp") return "launch"
  return "?"
}
# Layers whose <...> includes are the standard library only: no SDL, curl or system headers.
function stdOnly(l) {
  return l == "platform" || l == "engine" || l == "util" || l == "app/*.h" || (l in isSub) || l == "ui" || l == "content" || l == "main.cpp"
}
FNR == 1 {
  rel = FILENAME; sub(/^\.\//, "", rel)
  layer = layerOf(rel)
  # The headers of app/ are read by every subsystem: they name none above app/ (its .cpp may).
  if (layer == "app" && rel ~ /\.(h|hpp)$/) layer = "app/*.h"
  allowed = allowedFor(layer)
  if (allowed == "?") { print rel ": not in any layer of the table in docs/ARCHITECTURE.md"; status = 1 }
  delete ok; m = split(allowed, a, " "); for (i = 1; i <= m; ++i) ok[a[i]] = 1
}
allowed != "?" && /^[ \t]*#[ \t]*include[ \t]*[<"]/ {
  line = $0
  sub(/^[ \t]*#[ \t]*include[ \t]*/, "", line)
  kind = substr(line, 1, 1)
  path = substr(line, 2); sub(/[">].*$/, "", path)
  if (kind == "<") {
    # The standard headers have no extension and no folder (but the coroutine fallback);
    # <cxxabi.h> (type names in engine warnings) ships with both libstdc++ and libc++.
    if (stdOnly(layer) && path != "cxxabi.h" && (path ~ /\./ || (path ~ /\// && path !~ /^experimental\//))) {
      print rel ":" FNR ": " layer " may include only standard headers, not <" path ">"; status = 1
    }
    next
  }
  if (path !~ /\//) next        # beside the file itself
  # Only launch/ (the launcher of the page) builds on the browser back end.
  if (path ~ /^backends\/web\// && layer != "backends/web" && layer != "launch") { print rel ":" FNR ": only launch/ may include \"" path "\" (the browser build alone uses it)"; status = 1; next }
  if ("*" in ok) next
  split(path, p, "/"); target = p[1]
  if (target == "backends") target = "backends/" p[2]
  if (!(target in ok)) { print rel ":" FNR ": " layer " may not include \"" path "\" (it may include: " allowed ")"; status = 1 }
}
END { exit status }
'
if [ $? -ne 0 ]; then
  echo "check_includes: layer rules broken (see the layer table in docs/ARCHITECTURE.md)" >&2
  exit 1
fi
