#!/usr/bin/env bash
# Builds the Debian package from this checkout: build/package/woofingtale_*.deb.
#
#   ./scripts/package.sh [--out DIR]
#
# The source is copied (without build/ and .git) so that dpkg-buildpackage,
# which writes beside the tree it builds, writes into DIR only. The
# changelog (debian/changelog) must begin with the project's version in
# CMakeLists.txt.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="$here/build/package"
while [ $# -gt 0 ]; do
  case "$1" in
    --out) [ $# -ge 2 ] || { echo "package.sh: --out needs a folder" >&2; exit 2; }; out="$2"; shift 2 ;;
    --out=*) out="${1#--out=}"; shift ;;
    -h|--help) sed -n '2,9s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) echo "package.sh: unknown option \"$1\"" >&2; exit 2 ;;
  esac
done
"$here/scripts/deps.sh" play package

version="$(sed -n 's/^project(woofingtale VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")"
[ -n "$version" ] || { echo "package.sh: no version in CMakeLists.txt" >&2; exit 1; }

mkdir -p "$out"
out="$(cd "$out" && pwd)"
src="$out/woofingtale-$version"
rm -rf "$src"
mkdir -p "$src"
if git -C "$here" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # What the checkout holds, changes not yet committed included.
  (cd "$here" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf -) | tar -C "$src" -xf -
else
  tar -C "$here" --exclude=./build --exclude=./.git -cf - . | tar -C "$src" -xf -
fi

# The changelog's newest entry is this version's (the AppStream releases
# come from it too).
head -1 "$src/debian/changelog" | grep -qF "woofingtale ($version)" || {
  echo "package.sh: debian/changelog does not begin with version $version" >&2
  exit 1
}

rm -f "$out"/woofingtale_* "$out"/woofingtale-dbgsym_*
jobs="$(nproc)"
(cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -b -us -uc >"$out/build.log" 2>&1) || {
  tail -n 40 "$out/build.log" >&2
  echo "package.sh: the package build failed; all of it is in $out/build.log" >&2
  exit 1
}
rm -rf "$src"
ls "$out"/woofingtale_"$version"_*.deb
