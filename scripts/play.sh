#!/usr/bin/env bash
# Installs what building the game needs and is missing (the play group of
# scripts/deps.sh), builds the game in build/release and starts it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh" play
. "$here/scripts/build_tree.sh"
# The tree the tests and the README's everyday commands use: only the game
# is built now. Playing needs no test: until the libraries the tests are
# built with are installed (scripts/test.sh installs them), the tree is
# made without its tests and benchmarks.
if "$here/scripts/deps.sh" --ready test; then
  configure_tree release >/dev/null
else
  configure_tree release -DWOOF_TESTS=OFF -DWOOF_BENCH=OFF >/dev/null
fi
cmake --build "$here/build/release" --target woofingtale -j"$(nproc)"
exec "$here/build/release/platform/woofingtale" "$@"
