#!/usr/bin/env bash
# Sets everything up and runs every test: the format check; the build with warnings as errors and all
# its tests (the GUI tests offscreen); the core tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer; a bounded fuzzing run; the real program driven under Xvfb; the Debian
# package built, checked, installed, run and removed (scripts/package-check.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
export QT_QPA_PLATFORM=offscreen
bash scripts/check-format.sh
bash scripts/build.sh ci
ctest --preset ci
bash scripts/package-check.sh
bash scripts/build.sh asan
ctest --preset asan
bash scripts/fuzz.sh 30
bash scripts/gui-screenshots.sh
