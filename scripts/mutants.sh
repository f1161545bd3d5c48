#!/usr/bin/env bash
# Proves the save code's safety steps: each mutant of scripts/mutants.txt
# removes or changes one step; the save tests must then fail. Run on
# demand (not in CI): it builds the release tree after each change.
#
#   scripts/mutants.sh [ID...]     all mutants, or the ones named
#   WOOF_MUTANTS_USER=65534 scripts/mutants.sh
#                                  the tests run as that ordinary user (run
#                                  as root): those that need root to act as
#                                  a second user skip, so the mutants only
#                                  they kill survive
#
# Prints "M01 killed" (a test failed), "M01 survived" (none did: a step no
# test holds, or an equivalent mutant, said so in the list), "M01 stale"
# (its text is no longer found exactly once: the code changed) or
# "M01 unbuildable", then the totals. A survivor the list keeps as
# equivalent says so. The source is put back after each
# mutant, also when the run is interrupted.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
list="$here/scripts/mutants.txt"
suites=(Save Journal Password Load Side Shared Seam PowerLoss PosixFileSystem LeftoverSweep InPlace Birthday QuitMenu Replay
        DogsFolder FileName ErrorHandler UnsavedChanges)
user=${WOOF_MUTANTS_USER:-}
jobs=${WOOF_JOBS:-8}
export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-ccache}

# shellcheck source=scripts/build_tree.sh
. "$here/scripts/build_tree.sh"
build="$here/build/release"
[ -f "$build/CMakeCache.txt" ] || configure_tree release >/dev/null
log=$(mktemp -d)
saved=""  # the file whose original is in $log/original while a mutant is in place
restore() {
  if [ -n "$saved" ]; then
    cp "$log/original" "$here/$saved"
    saved=""
  fi
}
trap 'restore; rm -rf "$log"' EXIT
trap 'restore; exit 130' INT TERM HUP

# The save tests of the unit label pass.
run_tests() {
  if [ -n "$user" ]; then
    local filter
    filter=$(printf '%s*:' "${suites[@]}")
    (cd /tmp && setpriv --reuid="$user" --regid="$user" --clear-groups \
      "$build/tests/woof_tests" --gtest_filter="${filter%:}" --gtest_fail_fast)
  else
    local regex
    regex="^($(IFS='|'; echo "${suites[*]}"))"
    ctest --test-dir "$build" -L unit -R "$regex" -j"$jobs" --stop-on-failure
  fi
}

# Applies mutant ID to its file: 0 done, 3 stale. Reads the list itself.
apply() {
  python3 - "$list" "$1" "$here" <<'PY'
import sys
path, want, root = sys.argv[1:]
def unescape(s):
    return s.replace("\\n", "\n").replace("\\t", "\t")
for block in open(path).read().split("\n\n"):
    fields = {}
    for line in block.splitlines():
        if line.startswith("#") or ": " not in line:
            continue
        key, value = line.split(": ", 1)
        fields[key] = value
    if fields.get("id") != want:
        continue
    name = root + "/" + fields["file"]
    text = open(name).read()
    find = unescape(fields["find"])
    if text.count(find) != 1:
        sys.exit(3)
    open(name, "w").write(text.replace(find, unescape(fields.get("into", ""))))
    sys.exit(0)
sys.exit(2)
PY
}

ids=("$@")
[ ${#ids[@]} -gt 0 ] || mapfile -t ids < <(sed -n 's/^id: //p' "$list")
cmake --build "$build" -j"$jobs" --target woof_tests >"$log/build" 2>&1 || {
  cat "$log/build"
  echo "the tree does not build unchanged" >&2
  exit 1
}
declare -A total=([killed]=0 [survived]=0 [equivalent]=0 [stale]=0 [unbuildable]=0)
start=$SECONDS
for id in "${ids[@]}"; do
  file=$(awk -v id="$id" '$0 == "id: " id {f = 1} f && /^file: / {print $2; exit}' "$list")
  [ -n "$file" ] || { echo "$id: no such mutant" >&2; exit 2; }
  cp "$here/$file" "$log/original"
  saved=$file
  verdict=killed
  if ! apply "$id"; then
    verdict=stale
  elif ! cmake --build "$build" -j"$jobs" --target woof_tests >"$log/build" 2>&1; then
    verdict=unbuildable
  elif run_tests >"$log/tests" 2>&1; then
    verdict=survived
  fi
  restore
  total[$verdict]=$((total[$verdict] + 1))
  kept=""
  if [ $verdict = survived ] &&
    awk -v id="$id" '$0 == "id: " id {f = 1} f && /^kept: / {found = 1} f && /^$/ {exit} END {exit !found}' "$list"; then
    kept=", equivalent (kept: see the list)"
    total[equivalent]=$((total[equivalent] + 1))
  fi
  echo "$id $verdict$kept"
done
# The tree as it was, built again.
cmake --build "$build" -j"$jobs" --target woof_tests >/dev/null 2>&1 || true
echo "killed ${total[killed]}, survived ${total[survived]} (equivalent ${total[equivalent]}), stale ${total[stale]}, unbuildable ${total[unbuildable]} in $((SECONDS - start)) s"
