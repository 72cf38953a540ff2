#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up and runs every test: the format check; the build with warnings as errors and all
# its tests (the GUI tests offscreen); the core tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer; the server tests again on a real PostgreSQL 15 and its pages in a headless
# browser, and end to end with tavrel-cli (labelled ctest tests: -L postgres, -L browser, -L e2e); the
# Debian package built, checked, installed, run and removed (scripts/package-check.sh); the build without
# Qt (the core and tavrel-cli) with its tests; the Windows builds
# with their tests under Wine (scripts/test-windows.sh); a bounded fuzzing run; the real program driven
# under Xvfb, and its windows' places under a real window manager (scripts/gui-window-places.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
export QT_QPA_PLATFORM=offscreen
# In CI a test whose harness is missing (the fakesg shim) fails instead of being skipped.
export TAVREL_CI=1
# The fakesg shim's sources sit beside the checkout; a clone made elsewhere (a temporary folder) finds
# them beside the repository it was cloned from.
if [ -z "${TAVREL_FAKESG_DIR:-}" ] && [ ! -f ../shared/fakesg/src/fakesg.c ]; then
    origin=$(git config --get remote.origin.url || true)
    if [ -n "$origin" ] && [ -f "$origin/../shared/fakesg/src/fakesg.c" ]; then
        TAVREL_FAKESG_DIR=$(cd "$origin/../shared/fakesg" && pwd)
        export TAVREL_FAKESG_DIR
    fi
fi
bash scripts/check-format.sh
bash scripts/build.sh ci
ctest --preset ci
bash scripts/test-windows.sh build/ci
bash scripts/package-check.sh
bash scripts/build.sh noqt
ctest --preset noqt
bash scripts/build.sh asan
ctest --preset asan
bash scripts/fuzz.sh 30
bash scripts/gui-screenshots.sh
bash scripts/gui-window-places.sh
