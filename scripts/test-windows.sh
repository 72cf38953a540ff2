#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows builds, tested on Linux: tavrel-cli.exe for x64 with its Qt-free unit tests under Wine, the
# end-to-end runs through Wine's SCSI pass-through against the fakesg shim (compared with the Linux
# build's records), and the zip; x86 built, and run only where 32-bit Wine is installed. Each Wine run
# uses a throw-away prefix. Needs the Linux build (its tavrel-cli and the shim): scripts/test.sh runs this
# after the ci build.
# Usage: scripts/test-windows.sh [LINUX_BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build=${1:-build/ci}
work=$(mktemp -d)
cleanup() {
    WINEPREFIX="$work/wine" wineserver -k >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
start=$(date +%s)

cmake --preset windows-x64 >/dev/null
cmake --build --preset windows-x64
# The prefix made before the tests start two Wine processes at once (two first starts race for the
# wineserver's folder).
WINEPREFIX="$work/wine" wineboot --init >/dev/null 2>&1 || true
WINEPREFIX="$work/wine" wineserver -w
WINEPREFIX="$work/wine" ctest --test-dir build/windows-x64 --output-on-failure --no-tests=error -j2
WINEPREFIX="$work/wine" wineserver -w

shim=$(find "$(realpath "$linux_build")/tests/e2e" -maxdepth 1 -name 'libfakesg.so' | head -n 1)
if [ -n "$shim" ]; then
    timeout 900 bash tests/e2e/wine-spti.sh build/windows-x64/src/app/cli/tavrel-cli.exe \
        "$linux_build/src/app/cli/tavrel-cli" "$shim" "${TAVREL_FAKESG_DIR:-../shared/fakesg}/profiles"
else
    echo "Wine end-to-end runs skipped: no fakesg shim in $linux_build (no shim sources)"
fi
(cd build/windows-x64 && cpack -G ZIP >/dev/null && ls -l tavrel-cli-*-win64.zip)

# x86: the program is always built; its tests run only with 32-bit Wine (Debian: wine32, i386).
cmake --preset windows-x86 >/dev/null
if [ -x /usr/lib/wine/wine ] || [ -x /usr/lib/i386-linux-gnu/wine/wine ]; then
    cmake --build --preset windows-x86
    WINEPREFIX="$work/wine32" WINEARCH=win32 ctest --test-dir build/windows-x86 --output-on-failure --no-tests=error -j2
else
    cmake --build --preset windows-x86 --target tavrel-cli
    echo "x86 tests skipped: no 32-bit Wine"
fi
echo "Windows builds and tests: $(($(date +%s) - start)) s"
