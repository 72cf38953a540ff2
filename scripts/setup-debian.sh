#!/usr/bin/env bash
# Installs everything Tavrel needs to build, run and test on Debian 12, from Debian's packages only.
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config git python3
    libgtest-dev googletest nlohmann-json3-dev libcli11-dev zlib1g-dev
    qt6-base-dev libqt6opengl6-dev qt6-charts-dev libgl-dev
    clang libclang-rt-14-dev clang-format
    hyperfine time locales
    fonts-wine fonts-liberation fonts-dejavu-core xvfb xdotool imagemagick x11-utils xauth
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
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
