#!/usr/bin/env bash
# Installs what is missing, builds the game in build/release and starts it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
# Playing needs only what the game is built from: without root or sudo,
# packages only the tests need are named and left out.
WOOF_MISSING="${WOOF_MISSING:-skip}" "$here/scripts/deps.sh"
. "$here/scripts/build_tree.sh"
# The tree the tests and the README's everyday commands use: only the game
# is built now.
configure_tree release >/dev/null
cmake --build "$here/build/release" --target woofingtale -j"$(nproc)"
exec "$here/build/release/platform/woofingtale" "$@"
