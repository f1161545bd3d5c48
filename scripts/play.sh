#!/usr/bin/env bash
# Installs what building the game needs and is missing (the play group of
# scripts/deps.sh), builds the game in build/release and starts it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
game="$here/build/release/platform/woofingtale"
# A question about the game needs no build: the built game answers it, or
# else this script says what it would do. The game answers --help or
# --version wherever it stands among the options, and --help first.
question=""
for arg in "$@"; do
  case "$arg" in
    --help) question=--help ;;
    --version) [ -n "$question" ] || question=--version ;;
  esac
done
case "$question" in
  --help|--version)
    [ -x "$game" ] && exec "$game" "$@"
    if [ "$question" = --version ]; then
      echo "woofingtale $(sed -n 's/^project(woofingtale VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")" \
           "(this checkout's version; the game is not built yet)"
    else
      cat <<END
usage: ./scripts/play.sh [GAME OPTION...]
Installs the Debian packages building the game needs and is missing
(scripts/deps.sh play), builds the game in build/release and starts it
with the options given. The game is not built yet: once ./scripts/play.sh
has built it, ./scripts/play.sh --help shows the game's own options.
END
    fi
    exit 0 ;;
esac
"$here/scripts/deps.sh" play
. "$here/scripts/build_tree.sh"
# The tree the tests and the README's everyday commands use: only the game
# is built now.
configure_release >/dev/null
cmake --build "$here/build/release" --target woofingtale -j"$(nproc)"
exec "$game" "$@"
