#!/usr/bin/env bash
# Plays a seeded random player through the headless front end under
# AddressSanitizer and UndefinedBehaviorSanitizer, and checks that nothing
# fails and that the game's memory stays flat.
#
#   scripts/soak.sh [--keys N] [--seed N] [--script FILE]
#
# --keys   key presses to play (default 1000000)
# --seed   the random player's seed (default 1); a failure prints it
# --script also write the generated key script to FILE, for replaying it in
#          the real program: woofingtale --headless --keys-file FILE
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
keys=1000000
seed=1
script=""
while [ $# -gt 0 ]; do
  case "$1" in
    --keys) keys="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --script) script="$(realpath -m "$2")"; shift 2 ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) echo "soak.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

build="$here/build/asan"
. "$here/scripts/build_tree.sh"
configure_tree asan >/dev/null
cmake --build "$build" --target woof_tests -j"$(nproc)"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
WOOF_SOAK_KEYS="$keys" WOOF_SOAK_SEED="$seed" WOOF_SOAK_SCRIPT="$script" \
  /usr/bin/time -f 'soak: %e s, peak RSS %M KiB' \
  "$build/tests/woof_tests" --gtest_filter='Soak.*' --gtest_brief=1
