#!/usr/bin/env bash
# The page's figures: the size of its files (raw and compressed), how soon
# its first picture shows, how long it blocks a processor four times slower
# as it starts, and what a tab with an idle dog costs against an
# empty page with a timer (the renderer's CPU time over a minute, or
# SECONDS), in headless chromium.   scripts/web_measure.sh [SECONDS]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
# WOOF_WEB names another page to measure (an older build), else this one is
# built first; WOOF_WEB_BEFORE names an older build to measure beside it.
[ -n "${WOOF_WEB:-}" ] || "$here/scripts/web.sh" --prepare-tests >/dev/null
web="${WOOF_WEB:-$here/build/web}"
# What a first visit loads: the page, the game and its fonts, the sound's
# worklet (not the icons and the service worker, which follow), raw and as
# the precompressed copies go over the wire (or as gzip -9 and brotli -q 11
# would make them where there are none).
total=0; total_gz=0; total_br=0
for name in index.html woofingtale.js woofingtale.wasm woofingtale.data audio_worklet.js; do
  f="$web/$name"
  raw=$(stat -c %s "$f")
  if [ -f "$f.gz" ]; then gz=$(stat -c %s "$f.gz"); elif [ -f "$web/sw.js" ]; then gz=$raw; else gz=$(gzip -9 -n -c "$f" | wc -c); fi
  if [ -f "$f.br" ]; then br=$(stat -c %s "$f.br"); elif [ -f "$web/sw.js" ]; then br=$raw; else br=$(brotli -q 11 -c "$f" | wc -c); fi
  total=$((total + raw)); total_gz=$((total_gz + gz)); total_br=$((total_br + br))
  printf '%-20s %8d bytes, %8d gzip, %8d brotli\n' "$name" "$raw" "$gz" "$br"
done
printf '%-20s %8d bytes, %8d gzip, %8d brotli\n' "all" "$total" "$total_gz" "$total_br"
WOOF_WEB="$web" exec node "$here/tests/web/measure.mjs" "$@"
