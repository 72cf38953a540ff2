#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints the main window's figures: process start to a window with a filled drive list (real program
# under Xvfb, 10 starts), responsiveness during an identification and peak memory.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
bash scripts/build.sh dev >/dev/null
app=./build/dev/src/app/gui/tavrel
work=$(mktemp -d)
display=:$(( 80 + RANDOM % 9 ))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
unset QT_QPA_PLATFORM
export DISPLAY=$display XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run TAVREL_SIMULATE=dvd+r
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

times=()
for run in $(seq 10); do
    start=$(date +%s%N)
    /usr/bin/time -f "%M" -o "$work/rss.$run" "$app" >/dev/null 2>&1 &
    timed=$!
    for _ in $(seq 2000); do xdotool search --name '^Tavrel$' >/dev/null 2>&1 && break; sleep 0.005; done
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000000 )))
    pkill -TERM -x tavrel || true
    wait "$timed" || true
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | awk '{a[NR]=$1} END {print (a[int((NR+1)/2)] + a[int(NR/2)+1]) / 2}')
echo "Process start to the mapped main window with a filled drive list (10 starts under Xvfb):"
echo "  median ${median} ms, all: $(echo $sorted | tr '\n' ' ') (target: median under 500 ms)"
echo "  peak memory of the program: $(( $(sort -n "$work"/rss.* | tail -1) / 1024 )) MB (target: under 80 MB)"
./build/dev/bench/window_bench 2>/dev/null
