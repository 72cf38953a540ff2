#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up and runs the main job: an identification of the shipped DVD+R on the built-in
# emulated drive, printing the result.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
bash scripts/build.sh dev
exec ./build/dev/src/app/cli/tavrel-cli identify --simulate dvd+r "$@"
