#!/usr/bin/env bash
# Installs the built game into a temporary root and checks what a desktop and Debian expect:
# Debian's games layout, the desktop entry and the AppStream metadata pass Debian's own
# validators, the icon sizes, the man page, the licence, the assets, the installed binary's
# --version and its pictures found from where it lies, the package's Depends, and lintian
# accepts the package without an error or a warning.
#   tests/install/install_test.sh BUILD_DIR SOURCE_DIR VERSION APP_ID
set -euo pipefail
build="$(cd "$1" && pwd)" source="$(cd "$2" && pwd)" version="$3" id="$4"
tmp="$(mktemp -d)"
trap 'rm -rf -- "$tmp"' EXIT
root="$tmp/root"
fail() { echo "install_test: $*" >&2; exit 1; }

# A missing tool skips its check only where the test run does not promise it: run.sh's
# TEST_PACKAGES lists what ./run.sh test installs.
test_packages="$(sed -n '/^TEST_PACKAGES=(/,/)/p' "$source/run.sh")"
have() {  # have TOOL PACKAGE
  command -v "$1" >/dev/null && return 0
  if grep -qw -- "$2" <<<"$test_packages"; then fail "$1 is missing, though run.sh installs $2 for the tests"; fi
  echo "skipped: $1 not found (package $2)"
  return 1
}

DESTDIR="$root" cmake --install "$build" --prefix /usr >"$tmp/install.log" || { cat "$tmp/install.log" >&2; fail "cmake --install failed"; }
usr="$root/usr"
for f in games/blockfall share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/man/man6/blockfall.6.gz \
         share/doc/blockfall/copyright share/doc/blockfall/changelog.Debian.gz; do
  [ -f "$usr/$f" ] || fail "$f was not installed"
done
[ -x "$usr/games/blockfall" ] || fail "games/blockfall is not executable"
[ ! -e "$usr/bin" ] || fail "something was installed in bin/, not games/: $(ls "$usr/bin")"

# The assets the binary reads at run time, all of them, under the same prefix.
assets="$usr/share/games/blockfall/assets"
diff <(cd "$build/assets" && find . -type f ! -name .stamp | sort) \
     <(cd "$assets" && find . -type f | sort) >&2 || fail "the installed assets differ from the build's"

# The licence: LICENSE's text is the copyright file's, and the metadata names it.
grep -qx 'License: MIT' "$usr/share/doc/blockfall/copyright" || fail "the copyright file names no MIT licence"
diff <(sed -n '/^Permission/,$p' "$source/LICENSE") \
     <(sed -n '/^ Permission/,$p' "$usr/share/doc/blockfall/copyright" | sed 's/^ //; s/^\.$//') >&2 ||
  fail "the copyright file's licence text is not LICENSE's"
grep -qF '<project_license>MIT</project_license>' "$usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metadata does not name the MIT licence"

# One PNG icon of each hicolor size, as large as its folder says.
for n in 16 22 24 32 48 64 128 256 512; do
  png="$usr/share/icons/hicolor/${n}x${n}/apps/$id.png"
  [ -f "$png" ] || fail "no ${n}x${n} icon"
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "the ${n}x${n} icon is not a PNG"
  size="$(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')"
  [ "$size" = "${n}x${n}" ] || fail "the ${n}x${n} icon is $size"
done

if have desktop-file-validate desktop-file-utils; then
  desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop-file-validate refused the desktop entry"
fi
if have appstreamcli appstream; then
  appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli refused the metadata"
fi

# The man page formats without a warning and names every option of --help.
man="$tmp/blockfall.6"
gzip -dc "$usr/share/man/man6/blockfall.6.gz" >"$man"
if have groff groff-base; then
  groff -man -Tutf8 -ww -z "$man" 2>"$tmp/groff.err"
  [ -s "$tmp/groff.err" ] && fail "groff warns about the man page: $(cat "$tmp/groff.err")"
fi
for opt in $("$usr/games/blockfall" --help | grep -o -- '^  --[a-z-]*'); do
  grep -qF -- "\\fB${opt//-/\\-}\\fR" "$man" || fail "the man page does not describe $opt"
done

out="$("$usr/games/blockfall" --version)" || fail "the installed --version failed"
[ "$out" = "blockfall $version" ] || fail "--version says '$out', not 'blockfall $version'"
"$usr/games/blockfall" --headless --seed 1 --frames 5 || fail "the installed binary did not run a headless game"

# The Debian package: its Depends name the linked libraries' packages and the extra ones.
if have dpkg-shlibdeps dpkg-dev; then
  (cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/package" >"$tmp/cpack.log" 2>&1) ||
    { cat "$tmp/cpack.log" >&2; fail "cpack failed"; }
  deb="$(ls "$tmp"/package/blockfall_*.deb)"
  depends="$(dpkg-deb -f "$deb" Depends)"
  echo "Depends: $depends"
  for p in libsdl2- libsdl2-ttf- libcurl libc6 libstdc++6 fonts-dejavu-core; do
    grep -q -- "$p" <<<"$depends" || fail "the package's Depends lack $p: $depends"
  done
  contents="$(dpkg-deb -c "$deb")"
  for f in usr/games/blockfall usr/share/applications/$id.desktop usr/share/man/man6/blockfall.6.gz \
           usr/share/icons/hicolor/512x512/apps/$id.png usr/share/games/blockfall/assets/ \
           usr/share/doc/blockfall/copyright usr/share/doc/blockfall/changelog.Debian.gz; do
    grep -qF -- " ./$f" <<<"$contents" || fail "the package lacks $f"
  done
  # The changelog's newest entry is the package's version, so neither moves without the other.
  package_version="$(dpkg-deb -f "$deb" Version)"
  changelog_version="$(dpkg-parsechangelog -l "$source/packaging/debian/changelog" -S Version)"
  [ "$package_version" = "$changelog_version" ] ||
    fail "the package is $package_version, the changelog's newest entry $changelog_version"
  [ "${package_version%-*}" = "$version" ] || fail "the package is $package_version, the game $version"
  if have lintian lintian; then
    # Every tag of an error or a warning fails; the notes below them (info, pedantic) do not.
    lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$tmp/lintian.log" 2>&1 ||
      { cat "$tmp/lintian.log" >&2; fail "lintian refused the package"; }
    grep -E '^[EW]: ' "$tmp/lintian.log" >&2 && fail "lintian reports errors or warnings"
    echo "lintian: no error, no warning"
  fi
fi
echo "install_test: installed, validated, ran blockfall $version"
