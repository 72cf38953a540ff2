#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package and checks it as a user would meet it: lintian, desktop-file-validate and
# appstreamcli on its files; installed with dpkg (apt for its dependencies), the programs run with the
# source and build trees renamed away; removed again. Then the same from `cmake --install` into an
# empty prefix. Needs root (or sudo) for dpkg; uses the ci build.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

cmake --preset ci >/dev/null
cmake --build --preset ci
work=$(mktemp -d)
away="$root.away.$$"
restore() {
    [ -d "$away" ] && mv "$away" "$root"
    rm -rf "$work"
}
trap restore EXIT

(cd build/ci && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/tavrel_*.deb)
echo "== lintian $(basename "$deb")"
lintian --fail-on error --suppress-tags initial-upload-closes-no-bugs "$deb"
mkdir "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
desktop-file-validate "$work"/unpacked/usr/share/applications/*.desktop
appstreamcli validate --no-net "$work"/unpacked/usr/share/metainfo/*.metainfo.xml

# The checks of an installed program; run from / with the trees renamed away.
check_installed() {
    local bin=$1 out
    out=$("$bin/tavrel-cli" identify --simulate dvd+r 2>/dev/null) # the report; the status lines go to stderr
    grep -q "Unique Disc Identifier : \[DVD+R:RICOHJPN-R03-002\]" <<<"$out"
    "$bin/tavrel-cli" identify --simulate dvd-r --json | python3 -c 'import json, sys; json.load(sys.stdin)'
    "$bin/tavrel" --version | grep -q "^tavrel "
    "$bin/tavrel-server" --help | grep -q "^tavrel-server: "
    test -f "$bin/../share/tavrel/Tavrel.html"
}

echo "== dpkg -i"
# (man pages included even where a minimal image tells dpkg to leave them out)
$SUDO dpkg --path-include='/usr/share/man/*' -i "$deb" || $SUDO apt-get install -f -y -qq
mv "$root" "$away"
(cd / && check_installed /usr/bin && man -w tavrel-cli && man -w tavrel && man -w tavrel-server)
dpkg-deb -f "$deb" Depends | grep -q "libqt6sql6-sqlite"
test -f /usr/share/doc/tavrel/server.md
echo "== systemd-analyze verify tavrel-server.service"
systemd-analyze verify /lib/systemd/system/tavrel-server.service
mv "$away" "$root"
echo "== dpkg -r"
$SUDO dpkg -r tavrel
! test -e /usr/bin/tavrel-cli

echo "== cmake --install"
cmake --install build/ci --prefix "$work/prefix" >/dev/null
mv "$root" "$away"
(cd / && check_installed "$work/prefix/bin")
mv "$away" "$root"
echo "package-check: all passed"
