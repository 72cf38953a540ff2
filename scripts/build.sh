#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds one preset of Tavrel (CMakePresets.json): dev (default), ci (warnings are
# errors), asan (address + undefined behaviour sanitizers) or noqt (without Qt: the core, tavrel-cli and
# their tests).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"
case "$preset" in
    dev | ci | asan | noqt) ;;
    *) echo "unknown build preset: $preset" >&2; exit 64 ;;
esac
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
