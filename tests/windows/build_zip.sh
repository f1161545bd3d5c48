#!/usr/bin/env bash
# Builds the Windows zip (scripts/windows.sh) and links it as LINK for the
# wine cases, with the seam's test program beside it.
# Usage: build_zip.sh SOURCE_DIR LINK
set -uo pipefail
src="$1" link="$2"
command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
  { echo "SKIP: the mingw-w64 compilers are missing (scripts/deps.sh installs them)"; exit 77; }
"$src/scripts/windows.sh" || { echo "FAIL: scripts/windows.sh failed"; exit 1; }
zips=("$src"/build/windows/woofingtale-*-windows-x64.zip)
[ ${#zips[@]} = 1 ] && [ -f "${zips[0]}" ] || { echo "FAIL: not one zip in build/windows: ${zips[*]}"; exit 1; }
mkdir -p "$(dirname "$link")"
ln -sf "${zips[0]}" "$link"
cp "$src/build/windows/woof_windows_seam_test.exe" "$(dirname "$link")/"
echo "PASS: ${zips[0]} ($(stat -c %s "${zips[0]}") bytes)"
