#!/usr/bin/env bash
# Builds a release build and prints the game's speed and memory figures:
# the benchmarks (one poll, a status screen redraw, frame composition, a
# whole life through the headless front end), then the peak memory of whole
# runs of the real program with the whole-life key script.
#
#   scripts/bench.sh [BENCHMARK OPTIONS...]   e.g. --benchmark_filter=Poll
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build/release"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DWOOF_BENCH=ON >/dev/null
cmake --build "$build" --target woof_bench woof_life_script woofingtale -j"$(nproc)" >/dev/null

echo "== benchmarks"
"$build/bench/woof_bench" "$@"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bench/woof_life_script" >"$work/life.keys"
game="$build/platform/woofingtale"

# Peak resident memory and time of one command, run inside $work.
measure() {
  local label="$1"; shift
  (cd "$work" && rm -f REX && /usr/bin/time -f "%M %e %x" -o "$work/time" "$@" >/dev/null 2>"$work/err") || true
  read -r rss secs status <"$work/time"
  printf '%-34s peak RSS %7s KiB  %6s s  exit %s\n' "$label" "$rss" "$secs" "$status"
}

echo "== whole runs of the program (900 days, $(wc -c <"$work/life.keys") bytes of keys)"
measure "headless" "$game" --headless --keys-file "$work/life.keys"
