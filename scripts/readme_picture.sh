#!/usr/bin/env bash
# Makes docs/status.png, the README's picture of the dog's screen, with the
# headless front end: a brown Labrador with light blue eyes called Biscuit.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$here/build/release/platform/woofingtale}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
"$game" --headless --keys 'n252Biscuit{enter}fn{enter}y{snap status}' --out "$work/out" || [ $? -eq 3 ]
mkdir -p "$here/docs"
# Shown as a VGA monitor shows it: 4:3, each pixel a sharp block.
convert "$work/out/status.png" -filter point -resize 640x480\! "$here/docs/status.png"
echo "wrote $here/docs/status.png"
