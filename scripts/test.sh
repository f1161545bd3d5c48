#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once in a
# release build, once under AddressSanitizer and UndefinedBehaviorSanitizer,
# then fuzzes every input the game reads.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$here/scripts/deps.sh"

cmake -S "$here" -B "$here/build/release" -DCMAKE_BUILD_TYPE=Release -DWOOF_TESTS=ON
cmake --build "$here/build/release" -j"$jobs"
ctest --test-dir "$here/build/release" --output-on-failure -j"$jobs"

cmake -S "$here" -B "$here/build/asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWOOF_SANITIZE=ON -DWOOF_BENCH=OFF
cmake --build "$here/build/asan" -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$here/build/asan" --output-on-failure -j"$jobs"

# Every kind of untrusted input, fuzzed for a bounded time (clang, libFuzzer).
"$here/scripts/fuzz.sh" --time 30
