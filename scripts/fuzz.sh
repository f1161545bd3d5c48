#!/usr/bin/env bash
# Builds the libFuzzer targets with clang++ (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each from its committed seed corpus
# for a bounded time, several at once. Fails, naming the input, when a target
# crashes, hangs or trips a sanitizer.
#
#   scripts/fuzz.sh [--time SECONDS] [--jobs N] [--build-jobs N] [TARGET...]
#
# --jobs: fuzzers run at once (default: one per processor); --build-jobs:
# compilers at once (the same by default).
#
# New inputs go to a scratch corpus under build/fuzz/work; the committed
# seeds in fuzz/corpus/ are only read. A failing input is kept under
# build/fuzz/artifacts/TARGET/; add it to fuzz/corpus/TARGET/ once fixed.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds=30
jobs="$(nproc)"
build_jobs="$(nproc)"
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) seconds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --build-jobs) build_jobs="$2"; shift 2 ;;
    -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [ ${#targets[@]} -eq 0 ]; then
  targets=()
  for d in "$here"/fuzz/corpus/*/; do targets+=("$(basename "$d")"); done
fi

build="$here/build/fuzz"
. "$here/scripts/build_tree.sh"
configure_tree fuzz >/dev/null
cmake --build "$build" --target fuzz_all -j"$build_jobs"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

run_one() {
  local t="$1" work="$build/work/$1" art="$build/artifacts/$1/"
  rm -rf "$work"; mkdir -p "$work" "$art"
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=4096 -print_final_stats=1 -artifact_prefix="$art" \
    "$work" "$here/fuzz/corpus/$t" >"$build/$t.log" 2>&1
}
export -f run_one
export build here seconds

status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}' || status=1

failed=0
printf '%-12s %12s %10s %8s\n' target executions exec/s corpus
for t in "${targets[@]}"; do
  log="$build/$t.log"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  speed="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
  corpus="$(find "$build/work/$t" "$here/fuzz/corpus/$t" -type f | wc -l)"
  printf '%-12s %12s %10s %8s\n' "$t" "${runs:-?}" "${speed:-?}" "$corpus"
  if grep -qE '^(==[0-9]+==ERROR|SUMMARY:|.*runtime error:|property broken:)|Test unit written' "$log"; then
    echo "---- $t failed; the end of its log ($log):"
    tail -40 "$log"
    status=1
    failed=$((failed + 1))
  fi
done
echo "fuzz: $(( ${#targets[@]} - failed )) passed, $failed failed"
exit $status
