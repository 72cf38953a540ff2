#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the application icon (resources/icons/tavrel.svg) into the hicolor PNG sizes committed beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
for size in 16 24 32 48 64 128 256; do
    mkdir -p "resources/icons/hicolor/${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" resources/icons/tavrel.svg -o "resources/icons/hicolor/${size}x${size}/apps/tavrel.png"
done
