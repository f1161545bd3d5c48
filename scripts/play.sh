#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the game.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
cmake -S "$here" -B "$here/build/release" -DCMAKE_BUILD_TYPE=Release -DWOOF_TESTS=OFF -DWOOF_BENCH=OFF >/dev/null
cmake --build "$here/build/release" --target woofingtale -j"$(nproc)"
exec "$here/build/release/platform/woofingtale" "$@"
