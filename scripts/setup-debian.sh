#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs everything Tavrel needs to build, run and test on Debian 12, from Debian's packages only.
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config git python3 python3-jsonschema
    libgtest-dev googletest nlohmann-json3-dev libcli11-dev zlib1g-dev
    # the command-line tool's web client: libcurl's headers at build time, the library when it goes online
    libcurl4-openssl-dev libcurl4
    qt6-base-dev libqt6opengl6-dev libgl-dev
    clang libclang-rt-14-dev clang-format
    hyperfine time locales
    # the maker table's cross-check against libburn's guess functions (ctest label crosscheck)
    libburn-dev
    libboost-dev libssl-dev libcpp-httplib-dev libqt6sql6-sqlite libqt6sql6-psql postgresql-15 wrk
    systemd desktop-file-utils appstream lintian librsvg2-bin man-db groff-base fakeroot file openssl dvd+rw-tools
    chromium chromium-driver python3-selenium
    fonts-wine fonts-liberation fonts-dejavu-core xvfb xdotool imagemagick x11-utils xauth openbox
    mingw-w64 libz-mingw-w64-dev wine wine64
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
# PostgreSQL is only used by scripts/test-postgres.sh, which makes its own throw-away cluster: keep the
# package from creating and starting a system cluster of its own.
if [[ " ${missing[*]} " == *" postgresql-15 "* ]] && [ ! -e /etc/postgresql-common/createcluster.conf ]; then
    $SUDO mkdir -p /etc/postgresql-common
    echo "create_main_cluster = false" | $SUDO tee /etc/postgresql-common/createcluster.conf >/dev/null
fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
