#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts the licence line (SPDX-License-Identifier: GPL-3.0-or-later) at the top of every tracked source,
# script and build file that lacks it: line 1, or line 2 after a "#!" line. With --check it changes
# nothing, lists the files without it and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
licence="SPDX-License-Identifier: GPL-3.0-or-later"
check=false
[ "${1:-}" = "--check" ] && check=true

missing=0
while IFS= read -r -d '' file; do
    [ -f "$file" ] || continue
    head -n 3 "$file" | grep -qF "$licence" && continue
    missing=$((missing + 1))
    if $check; then
        echo "no SPDX licence line: $file" >&2
        continue
    fi
    case "$file" in
        *.cpp | *.h | *.c | *.hpp | *.h.in) line="// $licence" ;;
        *) line="# $licence" ;;
    esac
    if head -n 1 "$file" | grep -q '^#!'; then
        sed -i "1a\\$line" "$file"
    else
        sed -i "1i\\$line" "$file"
    fi
done < <(git ls-files -z -- '*.cpp' '*.h' '*.c' '*.hpp' '*.h.in' '*CMakeLists.txt' '*.cmake' '*.sh' '*.py' \
    '.ci/run' '*.bash-completion' '*.desktop.in')

if $check && [ "$missing" -gt 0 ]; then
    echo "$missing files lack the licence line; scripts/add-spdx.sh adds it" >&2
    exit 1
fi
