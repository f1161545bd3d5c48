#!/usr/bin/env bash
# Measures what a tab with an idle dog costs against an empty page with a
# timer: the renderer's CPU time over a minute (or SECONDS) in headless
# chromium.   scripts/web_idle.sh [SECONDS]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/web.sh" --prepare-tests >/dev/null
WOOF_WEB="$here/build/web" exec node "$here/tests/web/idle.mjs" "$@"
