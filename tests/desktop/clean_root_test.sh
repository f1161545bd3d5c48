#!/usr/bin/env bash
# Installs the Debian package with apt in a clean Debian 12 root (made with
# debootstrap, without the build's libraries), plays a little as a player
# would, and removes it again.
#
#   clean_root_test.sh PACKAGE_DIR CACHE_DIR
#
# The bare root is made once and kept in CACHE_DIR; every run works on a
# fresh copy of it. Skips (77) where the machine allows no chroot or has no
# way to the Debian mirror.
set -euo pipefail
dir="$1"
cache="$2"
here="$(cd "$(dirname "$0")/../.." && pwd)"
# The archives this machine's apt uses, so the root comes from where the
# machine is set up to fetch Debian packages.
mirror="$("$here/scripts/apt_mirror.sh" bookworm)" || { echo "SKIP: apt knows no Debian 12 archive"; exit 77; }
security="$("$here/scripts/apt_mirror.sh" bookworm-security 2>/dev/null || true)"
[ "$(id -u)" -eq 0 ] || { echo "SKIP: a chroot needs root"; exit 77; }
command -v debootstrap >/dev/null || { echo "SKIP: debootstrap is not installed"; exit 77; }
debs=("$dir"/woofingtale_*_*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: no package in $dir"; exit 1; }
deb="${debs[0]}"

mkdir -p "$cache"
bare="$cache/bookworm"
if [ ! -f "$bare/.complete" ]; then
  rm -rf "$bare"
  echo "making a bare Debian 12 root in $bare (once)"
  if ! debootstrap --variant=minbase bookworm "$bare" "$mirror" >"$cache/debootstrap.log" 2>&1; then
    tail -n 5 "$cache/debootstrap.log"
    rm -rf "$bare"
    echo "SKIP: debootstrap could not make a root (no mirror or no chroot here?)"
    exit 77
  fi
  # A Debian 12 machine as installed: its updates and security archives too.
  cat >"$bare/etc/apt/sources.list" <<END
deb $mirror bookworm main
deb $mirror bookworm-updates main
END
  [ -z "$security" ] || echo "deb $security bookworm-security main" >>"$bare/etc/apt/sources.list"
  chroot "$bare" useradd --create-home --shell /bin/sh player
  touch "$bare/.complete"
fi

root="$cache/run"
rm -rf "$root"
cp -a "$bare" "$root"
# Downloaded packages are kept between runs, where a bind mount is allowed.
mkdir -p "$cache/archives/partial"
trap 'umount "$root/var/cache/apt/archives" 2>/dev/null || true; rm -rf "$root"' EXIT
mount --bind "$cache/archives" "$root/var/cache/apt/archives" 2>/dev/null || true
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
name="$(basename "$deb")"

in_root() { chroot "$root" env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games "$@"; }
as_player() {
  chroot --userspec=player:player "$root" env -i HOME=/home/player \
    PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games sh -c "cd && $1"
}
fail=0
bad() { echo "FAIL: $*"; fail=1; }

in_root dpkg-query -W libsdl2-2.0-0 >/dev/null 2>&1 && bad "the bare root already has SDL2"
in_root apt-get update -qq >"$cache/apt.log" 2>&1 || {
  tail -n 5 "$cache/apt.log"
  echo "SKIP: apt cannot reach the mirror"
  exit 77
}
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "/tmp/$name" \
  >>"$cache/apt.log" 2>&1 || { tail -n 20 "$cache/apt.log"; echo "FAIL: apt install"; exit 1; }

version="$(as_player 'woofingtale --version')" || bad "woofingtale --version"
echo "installed: $version"
# A dog made and saved as the menu entry starts the game: in the desktop's
# data folder; then loaded again from there.
as_player "woofingtale --headless --dogs-xdg --keys 'n252Rex{enter}fn{enter}y82y'" || bad "a headless run"
[ -f "$root/home/player/.local/share/woofingtale/REX" ] || bad "the dog is not in ~/.local/share/woofingtale"
as_player "woofingtale --headless --dogs-xdg --keys 'lrex{enter}{snap dog}' --out out; [ \$? -eq 3 ]" ||
  bad "loading the dog"
grep -q '"name": "Rex     "' "$root/home/player/out/dog.json" 2>/dev/null || bad "the loaded dog is not Rex"
[ -s "$root/home/player/out/dog.png" ] || bad "no picture of the dog's screen"
# What the menu needs.
for f in /usr/share/applications/woofingtale.desktop /usr/share/icons/hicolor/48x48/apps/woofingtale.png \
         /usr/share/metainfo/org.woofingtale.woofingtale.metainfo.xml /usr/share/man/man6/woofingtale.6.gz; do
  [ -f "$root$f" ] || bad "$f is not installed"
done

in_root dpkg-query -L woofingtale >"$cache/files"
in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq woofingtale >>"$cache/apt.log" 2>&1 ||
  bad "apt purge"
while IFS= read -r f; do
  [ -f "$root$f" ] && bad "$f is still there after the purge"
done <"$cache/files"
in_root dpkg-query -W woofingtale >/dev/null 2>&1 && bad "dpkg still knows the package"
# The player's dogs are the player's: removing the game leaves them.
[ -f "$root/home/player/.local/share/woofingtale/REX" ] || bad "the purge took the player's dog"
[ $fail -eq 0 ] && echo "installed, played and removed in a clean Debian 12 root"
exit $fail
