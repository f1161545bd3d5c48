#!/bin/sh
# Runs a browser test's command, or skips it (77) naming the tool that is
# missing: node runs the tests, emscripten builds the page, chromium shows it.
for tool in node emcc; do
  command -v "$tool" >/dev/null 2>&1 || {
    echo "SKIP: $tool is missing (scripts/deps.sh installs $( [ "$tool" = emcc ] && echo emscripten || echo nodejs))"
    exit 77
  }
done
chromium="${WOOF_CHROMIUM:-/usr/bin/chromium}"
[ -x "$chromium" ] || { echo "SKIP: chromium is missing at $chromium (scripts/deps.sh installs it)"; exit 77; }
exec "$@"
