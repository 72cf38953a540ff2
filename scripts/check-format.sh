#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a C++ file is not formatted with the project's .clang-format, or a source, script or build
# file lacks its SPDX licence line (scripts/add-spdx.sh adds it).
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
bash scripts/add-spdx.sh --check
