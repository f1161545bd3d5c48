#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: a release
# build with all of them (the real window and terminal included), a build
# under AddressSanitizer and UndefinedBehaviorSanitizer with all but the
# real-display ones, and every input the game reads fuzzed. The three run
# side by side; their outputs follow one another once all have ended, the
# two ctest summaries last. Exits non-zero when anything failed.
#
# The everyday run is much shorter: ctest --test-dir build/release -L unit
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$here/scripts/deps.sh"

logs="$here/build/test-logs"
mkdir -p "$logs"
rm -f "$logs"/*

. "$here/scripts/build_tree.sh"

# Each part writes its build to NAME.build, its tests to NAME.test and its
# exit status to NAME.status. The sanitizer build is the longest; the others
# use fewer compilers at once, which also bounds the memory all three take.
release() {
  local dir="$here/build/release" web="" windows=""
  configure_tree release || return
  # The browser tests' page and the Windows zip are built by their first
  # cases; building them beside the game leaves those cases little to do.
  # Should this fail, that case fails the same way and says why. The page's
  # icons and the Windows program's are drawn by this tree's icon tool, made
  # first so that neither build touches the tree.
  if cmake --build "$dir" -j"$(( (jobs + 1) / 2 ))" --target woof_make_icon; then
    local icon="$dir/desktop/woof_make_icon"
    WOOF_MAKE_ICON="$icon" "$here/scripts/web.sh" --prepare-tests >"$logs/web.prepare" 2>&1 &
    web=$!
    WOOF_MAKE_ICON="$icon" WOOF_JOBS="$(( (jobs + 3) / 4 ))" "$here/scripts/windows.sh" \
      >"$logs/windows.prepare" 2>&1 &
    windows=$!
  fi
  cmake --build "$dir" -j"$(( (jobs + 1) / 2 ))"
  local status=$?
  [ -z "$web" ] || wait "$web" || true
  [ -z "$windows" ] || wait "$windows" || true
  [ "$status" = 0 ] || return "$status"
  # A test without one of the labels would fall out of the everyday run.
  local unlabelled
  unlabelled="$(ctest --test-dir "$dir" -N -LE '^(unit|ui|soak|fuzz|package)$' | grep -E '^ *Test +#' || true)"
  if [ -n "$unlabelled" ]; then
    echo "tests without a label (unit, ui, soak, fuzz or package):"
    echo "$unlabelled"
    return 1
  fi
} >"$logs/release.build" 2>&1
release_tests() {
  ctest --test-dir "$here/build/release" --output-on-failure -j"$jobs"
} >"$logs/release.test" 2>&1

asan() {
  local dir="$here/build/asan"
  configure_tree asan &&
    cmake --build "$dir" -j"$jobs"
} >"$logs/asan.build" 2>&1
asan_tests() {
  # The real window and terminal are the release build's: under the
  # sanitizers they would only test the same code more slowly.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$here/build/asan" --output-on-failure -j"$jobs" -LE '^ui$'
} >"$logs/asan.test" 2>&1

# Every kind of untrusted input, fuzzed for a bounded time (clang, libFuzzer).
fuzz() {
  "$here/scripts/fuzz.sh" --time 30 --build-jobs "$(( (jobs + 2) / 3 ))"
} >"$logs/fuzz.test" 2>&1

part() {  # NAME STEP...
  local name="$1" status=0 start
  shift
  for step in "$@"; do
    start=$SECONDS
    "$step" || status=$?
    echo "test.sh: $step $([ "$status" = 0 ] && echo passed || echo FAILED) in $((SECONDS - start)) s"
    [ "$status" = 0 ] || break
  done
  echo "$status" >"$logs/$name.status"
}

part asan asan asan_tests &
part release release release_tests &
# Without clang (WOOF_MISSING=skip went on without the fuzz group) the
# fuzzers are skipped, saying so.
if "$here/scripts/deps.sh" --ready fuzz; then
  part fuzz fuzz &
else
  echo "fuzz: every fuzzer skipped: clang or its libFuzzer is missing (scripts/deps.sh fuzz installs them)" \
    >"$logs/fuzz.skipped"
fi
wait

# The tests ctest skipped in TREE, each with the reason it gave: its "SKIP:"
# line, or the line after GoogleTest's "Skipped".
skipped() {  # NAME TREE
  local names
  names="$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$logs/$1.test" 2>/dev/null)" || true
  [ -n "$names" ] || return 0
  SKIPPED="$names" awk -v tree="$1" '
    BEGIN { n = split(ENVIRON["SKIPPED"], list, "\n"); for (i = 1; i <= n; i++) wanted[list[i]] = 1 }
    /^[0-9]+\/[0-9]+ Test: / { name = $3 }
    /^SKIP: / && (name in wanted) && !(name in why) { why[name] = substr($0, 7) }
    gtest && (name in wanted) && !(name in why) { why[name] = $0 }
    { gtest = /: Skipped$/ }
    END {
      for (i = 1; i <= n; i++)
        printf "%s: %s skipped: %s\n", tree, list[i], (list[i] in why) ? why[list[i]] : "(it gave no reason)"
    }' "$2/Testing/Temporary/LastTest.log"
}

failed=0
for name in fuzz release asan; do
  [ -f "$logs/$name.skipped" ] && continue
  [ "$(cat "$logs/$name.status" 2>/dev/null || echo 1)" = 0 ] || failed=1
  if [ -f "$logs/$name.test" ]; then
    echo "==== $name"
    cat "$logs/$name.test"
  else
    echo "==== $name: the build failed; the end of $logs/$name.build:"
    tail -60 "$logs/$name.build"
  fi
done
report="$( { cat "$logs"/*.skipped; skipped release "$here/build/release"; skipped asan "$here/build/asan"; } 2>/dev/null)"
if [ -n "$report" ]; then
  echo "==== skipped: these parts did not run"
  echo "$report"
fi
exit "$failed"
