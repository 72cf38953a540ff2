#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints the performance figures: the drive library's cost per command, and tavrel-cli's whole-process
# time and peak memory for one identification on the shipped DVD+R profile.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh dev >/dev/null
cli=./build/dev/src/app/cli/tavrel-cli
export XDG_CONFIG_HOME="$(mktemp -d)"
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT

./build/dev/bench/command_cost
echo
echo "tavrel-cli identify --record --simulate dvd+r (whole process; target: median under 50 ms)"
hyperfine --warmup 3 --runs 30 --style basic --export-json "$XDG_CONFIG_HOME/cli.json" \
    "$cli identify --record --simulate dvd+r" >/dev/null
python3 - "$XDG_CONFIG_HOME/cli.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"][0]
print("  median %.1f ms, mean %.1f ms, min %.1f ms, max %.1f ms over %d runs" % (
    r["median"] * 1000, r["mean"] * 1000, r["min"] * 1000, r["max"] * 1000, len(r["times"])))
PY
/usr/bin/time -f "%M" -o "$XDG_CONFIG_HOME/rss" "$cli" identify --record --simulate dvd+r >/dev/null 2>&1
echo "  peak memory $(( $(cat "$XDG_CONFIG_HOME/rss") / 1024 )) MB (target: under 30 MB)"
commands=$("$cli" identify --record --trace --simulate dvd+r 2>&1 >/dev/null | grep -cE '^\*\* [A-Za-z ()0-9]+ : (SPTI|ASPI) ' || true)
echo "  drive commands sent: $commands (scan INQUIRY not traced; list: INQUIRY + 3 GET CONFIGURATION; run: TEST UNIT READY, 2 GET CONFIGURATION, READ DVD STRUCTURE, GET PERFORMANCE, MODE SENSE)"
