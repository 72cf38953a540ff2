#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tavrel-cli loads no Qt library and does not load libcurl at start (it is loaded when a command goes
# online): a run that stays offline pays only for the C and C++ libraries.
# Usage: loads_no_qt.sh TAVREL-CLI
set -euo pipefail
libraries=$(ldd "$1")
if grep -E 'libQt|libcurl' <<<"$libraries"; then
    echo "tavrel-cli loads the libraries above at start" >&2
    exit 1
fi
