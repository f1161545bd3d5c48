#!/usr/bin/env bash
# Builds the game as a web page in build/web/: index.html, woofingtale.js,
# woofingtale.wasm, woofingtale.data (the console fonts), the manifest, its
# icons and the service worker, each text file also as .br and .gz, and
# woofingtale-web-VERSION.zip with all of them for a static host.
#   scripts/web.sh            build
#   scripts/web.sh --serve    build, then serve it on http://localhost:PORT/
#                             (PORT 8080 unless given: --serve 9000; 0 takes
#                             a free one and says which)
#   scripts/web.sh --prepare-tests
#                             build, and install the browser tests' driver
#                             (npm ci in tests/web)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
serve=""
prepare=""
port=8080
case "${1:-}" in
  "") ;;
  --prepare-tests) prepare=1 ;;
  --serve)
    serve=1
    if [ -n "${2:-}" ]; then
      [[ "$2" =~ ^[0-9]+$ ]] && [ "$2" -le 65535 ] || {
        echo "web.sh: the port must be a number from 0 to 65535, not \"$2\"" >&2; exit 2; }
      port="$2"
    fi
    ;;
  *) echo "usage: scripts/web.sh [--serve [PORT]]" >&2; exit 2 ;;
esac

"$here/scripts/deps.sh" play page
# emcc runs its JavaScript tools with node and needs Debian's node modules
# (acorn) when this node is not Debian's own.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# zlib and libsodium from Debian's source packages, at the versions the
# cross builds pin, with a source list of our own so the system's apt
# configuration stays as it is. versions.txt says what was unpacked, read
# from the sources' own changelogs; other pins fetch them again.
src="$here/build/web-sources"
pins="$(grep -E '^(zlib|libsodium)=' "$here/scripts/library_sources.txt")"
if [ "$(cat "$src/versions.txt" 2>/dev/null)" != "$pins" ] ||
   [ ! -f "$src/zlib/zlib.h" ] || [ ! -f "$src/libsodium/src/libsodium/include/sodium.h" ]; then
  rm -rf "$src"
  mkdir -p "$src/apt/lists/partial" "$src/apt/cache/archives/partial" "$src/get"
  mirror="$("$here/scripts/apt_mirror.sh" bookworm)"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror bookworm main" \
    >"$src/apt/sources.list"
  apt_opts=(-o "Dir::Etc::SourceList=$src/apt/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
            -o "Dir::State::Lists=$src/apt/lists" -o "Dir::Cache=$src/apt/cache"
            -o "APT::Sandbox::User=root")
  apt-get "${apt_opts[@]}" -qq update
  (cd "$src/get" && apt-get "${apt_opts[@]}" -qq source --download-only $pins)
  (cd "$src/get" && dpkg-source -q -x zlib_*.dsc "$src/zlib" && dpkg-source -q -x libsodium_*.dsc "$src/libsodium")
  for lib in zlib libsodium; do
    echo "$lib=$(dpkg-parsechangelog -l "$src/$lib/debian/changelog" -S Version)"
  done >"$src/versions.txt"
  [ "$(cat "$src/versions.txt")" = "$pins" ] ||
    { echo "web.sh: the sources fetched are not the pinned ones:"; cat "$src/versions.txt"; exit 1; } >&2
fi

# The page's icons are drawn by the desktop's icon tool.
. "$here/scripts/build_tree.sh"
icon_tool="$(icon_tool)"

build="$here/build/web-cmake"
emcmake cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DWOOF_TESTS=OFF -DWOOF_BENCH=OFF \
  -DWOOF_WEB_SOURCES="$src" -DWOOF_WEB_OUT="$here/build/web" -DWOOF_MAKE_ICON="$icon_tool" >/dev/null
cmake --build "$build" -j"${WOOF_JOBS:-4}"

if [ -n "$prepare" ]; then
  tests="$here/tests/web"
  if [ ! -f "$tests/node_modules/.package-lock.json" ] ||
     [ "$tests/package-lock.json" -nt "$tests/node_modules/.package-lock.json" ]; then
    (cd "$tests" && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi

if [ -n "$serve" ]; then
  # Each file precompressed as the browser accepts it (scripts/web_serve.py).
  exec python3 "$here/scripts/web_serve.py" "$here/build/web" "$port"
fi
