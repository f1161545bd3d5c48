#!/usr/bin/env bash
# What each package group of scripts/deps.sh makes apt download and install
# on a Debian 12 root: the play group alone, each other group after it (as
# test.sh after play.sh), and all the others after it. apt's own figures
# ("Need to get", "After this operation"), asked with --assume-no: nothing
# is installed. The README's table of the groups comes from it.
#
#   scripts/measure_deps.sh ROOT
#
# ROOT: a Debian 12 root (debootstrap, and what else the machine to measure
# has), its package lists up to date; chroot needs root. The groups are
# listed inside it, so that its own node decides about Debian's nodejs.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
root="${1:?usage: scripts/measure_deps.sh ROOT}"
[ -x "$root/usr/bin/apt-get" ] || { echo "measure_deps.sh: $root is no Debian root" >&2; exit 2; }

copy="$root/tmp/woof-measure"
rm -rf "$copy"
mkdir -p "$copy/scripts" "$copy/debian"
cp "$here/scripts/deps.sh" "$copy/scripts/"
cp "$here/debian/control" "$copy/debian/"
trap 'rm -rf "$copy"' EXIT
list() { chroot "$root" bash /tmp/woof-measure/scripts/deps.sh --list "$@" | tr '\n' ' '; }

# apt's two figures in bytes (MB and kB are its powers of 1000), "0 0" when
# nothing is new.
sizes() {  # PACKAGE...
  LC_ALL=C chroot "$root" apt-get install --assume-no --no-install-recommends "$@" 2>/dev/null |
    awk 'function bytes(n, unit) { gsub(",", "", n); return n * (unit == "GB" ? 1e9 : unit == "MB" ? 1e6 : unit == "kB" ? 1e3 : 1) }
         /^Need to get/ { unit = $5; sub("/.*", "", unit); get = bytes($4, unit) }  # "237 MB/237 MB"
         /^After this operation/ { used = bytes($4, $5) }
         END { printf "%.0f %.0f\n", get, used }'
}
mb() { awk -v b="$1" 'BEGIN { printf (b < 1e8 ? "%.1f MB" : "%.0f MB"), b / 1e6 }'; }

play=$(list play)
read -r play_get play_used <<<"$(sizes $play)"
printf '%-8s %10s %10s\n' group download installed
printf '%-8s %10s %10s\n' play "$(mb "$play_get")" "$(mb "$play_used")"
for g in test fuzz page windows package; do
  read -r get used <<<"$(sizes $play $(list "$g"))"
  printf '%-8s %10s %10s\n' "$g" "$(mb $((get - play_get)))" "$(mb $((used - play_used)))"
done
read -r get used <<<"$(sizes $(list))"
printf '%-8s %10s %10s\n' rest "$(mb $((get - play_get)))" "$(mb $((used - play_used)))"
