#!/usr/bin/env bash
# Checks the built Debian package: lintian finds no error, the menu entry
# and the AppStream metadata validate, the manual page reads without
# warnings, and the package holds what a desktop needs.
#
#   package_checks.sh PACKAGE_DIR
set -euo pipefail
dir="$1"
for tool in lintian desktop-file-validate appstreamcli dpkg-deb man identify; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
debs=("$dir"/woofingtale_*_*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: no package in $dir"; exit 1; }
deb="${debs[0]}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }

lintian --fail-on error "$deb" >"$work/lintian" 2>&1 ||
  { cat "$work/lintian"; bad "lintian reports errors"; }
grep -q '^E:' "$work/lintian" && { cat "$work/lintian"; bad "lintian reports errors"; }

dpkg-deb -x "$deb" "$work/root"
root="$work/root"
desktop-file-validate "$root/usr/share/applications/woofingtale.desktop" || bad "desktop-file-validate"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || bad "appstreamcli validate"
# The store's screenshots: drawn by the game, at the sizes the metadata
# names; its newest release the package's version, from the changelog.
metainfo="$(echo "$root"/usr/share/metainfo/*.metainfo.xml)"
for shot in dog:1280x960 title:1440x1080; do
  png="$root/usr/share/woofingtale/screenshots/${shot%%:*}.png"
  [ "$(identify -format '%wx%h' "$png" 2>/dev/null)" = "${shot#*:}" ] || bad "no ${shot#*:} screenshot $png"
  grep -q "width=\"${shot#*:}\"" <<<"$(sed 's/" height="/x/' "$metainfo")" || bad "the metadata does not name ${shot%%:*}.png's size"
done
version="$(dpkg-deb -f "$deb" Version)"
grep -qF "<release version=\"$version\"" "$metainfo" || bad "no release $version in the metadata"
warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
  "$root/usr/share/man/man6/woofingtale.6.gz" 2>&1 >/dev/null)"
[ -z "$warnings" ] || bad "the manual page: $warnings"

# The entry's program, its icon at every size and the documents are there.
[ -x "$root/usr/games/woofingtale" ] || bad "no /usr/games/woofingtale"
grep -qx 'Exec=woofingtale --window --dogs-xdg' "$root/usr/share/applications/woofingtale.desktop" ||
  bad "the menu entry does not keep the dogs in the desktop's data folder"
icon="$(sed -n 's/^Icon=//p' "$root/usr/share/applications/woofingtale.desktop")"
for size in 16 22 24 32 48 64 128 256 512; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  if [ ! -f "$png" ]; then bad "no ${size}x${size} icon"; continue; fi
  identify -format '%w %h %[channels]\n' "$png" | grep -q "^$size $size srgba" ||
    bad "the ${size}x${size} icon is $(identify -format '%w %h %[channels]' "$png")"
done
[ -f "$root/usr/share/doc/woofingtale/copyright" ] || bad "no copyright file"
dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort >"$work/depends"
for need in libsdl2-2.0-0 libncursesw6 libchafa0 libpng16-16 libsodium23 console-setup-linux; do
  grep -qx "$need" "$work/depends" || bad "no dependency on $need"
done
[ $fail -eq 0 ] && echo "package checks passed: $(basename "$deb")"
exit $fail
