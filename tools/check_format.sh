#!/usr/bin/env bash
# Checks that every C and C++ source of the tree is in the style pinned in .clang-format
# (Debian 12's clang-format, version 14). Prints what would change and exits 1 when one is not;
# silent and 0 when all are. To format: tools/check_format.sh --fix
set -euo pipefail
cd "$(dirname "$0")/.."
formatter="${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || true)}"
[ -n "$formatter" ] || { echo "check_format: no clang-format (apt-get install clang-format)" >&2; exit 2; }
mapfile -d '' files < <(git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
  'bench/*.c' 'tools/*.cpp' 'tools/*.h')
if [ "${1:-}" = "--fix" ]; then
  "$formatter" -i "${files[@]}"
  exit 0
fi
"$formatter" --dry-run --Werror "${files[@]}"
