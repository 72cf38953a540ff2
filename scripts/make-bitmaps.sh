#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Redraws the named bitmaps in resources/bitmaps; the PNG files are committed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh dev >/dev/null
QT_QPA_PLATFORM=offscreen ./build/dev/tools/make_bitmaps resources/bitmaps
ls resources/bitmaps
