#!/usr/bin/env bash
# Two builds of one commit give the same page, byte for byte: the checkout
# copied to another folder and built there, its library sources fetched
# afresh, holds the same files as the page this checkout built (build/web),
# the zip included; both built the library versions the pin list names.
#   reproducible.sh CHECKOUT
set -euo pipefail
src="$(cd "$1" && pwd)"
[ -f "$src/build/web/sw.js" ] || { echo "build the page first (scripts/web.sh)"; exit 2; }
other="$(mktemp -d /tmp/woof-again-XXXXXX)"
trap 'rm -rf "$other"' EXIT
# The files git knows, as they are in the working tree.
(cd "$src" && git ls-files -z --cached --others --exclude-standard) |
  (cd "$src" && xargs -0 cp --parents -t "$other" 2>/dev/null || true)
"$other/scripts/web.sh" >"$other/build.log" 2>&1 || { cat "$other/build.log"; exit 1; }
# What each build unpacked, as the sources' changelogs name it.
pins="$(grep -E '^(zlib|libsodium)=' "$src/scripts/library_sources.txt")"
for tree in "$src" "$other"; do
  fetched="$(cat "$tree/build/web-sources/versions.txt" 2>/dev/null)"
  [ "$fetched" = "$pins" ] ||
    { echo "the page in $tree was built from"; echo "${fetched:-(no versions.txt)}"; echo "not the pinned"; echo "$pins"; exit 1; }
done
first="$(cd "$src/build/web" && find . -type f | sort)"
second="$(cd "$other/build/web" && find . -type f | sort)"
if [ "$first" != "$second" ]; then
  echo "the two builds made different files:"; diff <(echo "$first") <(echo "$second") || true; exit 1
fi
differ=0
while read -r f; do
  cmp -s "$src/build/web/$f" "$other/build/web/$f" || { echo "differs: $f"; differ=1; }
done <<<"$first"
[ "$differ" -eq 0 ] || exit 1
echo "the same $(echo "$first" | wc -l) files from both builds, of $(echo $pins)"
