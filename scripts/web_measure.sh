#!/usr/bin/env bash
# The page's figures: the size of its files (raw and compressed), how soon
# its first picture shows, and what a tab with an idle dog costs against an
# empty page with a timer (the renderer's CPU time over a minute, or
# SECONDS), in headless chromium.   scripts/web_measure.sh [SECONDS]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/web.sh" --prepare-tests >/dev/null
total=0; total_gz=0
for f in "$here"/build/web/*; do
  raw=$(stat -c %s "$f"); gz=$(gzip -9 -c "$f" | wc -c)
  total=$((total + raw)); total_gz=$((total_gz + gz))
  printf '%-20s %8d bytes, %8d gzipped\n' "$(basename "$f")" "$raw" "$gz"
done
printf '%-20s %8d bytes, %8d gzipped\n' "all" "$total" "$total_gz"
WOOF_WEB="$here/build/web" exec node "$here/tests/web/measure.mjs" "$@"
