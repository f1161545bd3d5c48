#!/usr/bin/env bash
# Two builds of one commit give the same page, byte for byte: the checkout
# copied to another folder and built there holds the same files as the
# page this checkout built (build/web), the zip included.
#   reproducible.sh CHECKOUT
set -euo pipefail
src="$(cd "$1" && pwd)"
[ -f "$src/build/web/sw.js" ] || { echo "build the page first (scripts/web.sh)"; exit 2; }
other="$(mktemp -d /tmp/woof-again-XXXXXX)"
trap 'rm -rf "$other"' EXIT
# The files git knows, as they are in the working tree, and the library
# sources already fetched (the same Debian packages).
(cd "$src" && git ls-files -z --cached --others --exclude-standard) |
  (cd "$src" && xargs -0 cp --parents -t "$other" 2>/dev/null || true)
mkdir -p "$other/build"
cp -a "$src/build/web-sources" "$other/build/"
"$other/scripts/web.sh" >"$other/build.log" 2>&1 || { cat "$other/build.log"; exit 1; }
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
echo "the same $(echo "$first" | wc -l) files from both builds"
