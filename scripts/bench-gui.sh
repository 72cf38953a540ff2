#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints the main window's figures: exec to the mapped main window for the program and for a bare Qt 6
# QMainWindow side by side on one Xvfb display (same emulated drive, 10 starts each, alternating) with
# their ratio, the program's peak memory, then window_bench (responsiveness, stalls, memory).
# Usage: scripts/bench-gui.sh [BUILD_FOLDER]   (without one: installs the packages and builds dev)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-}
if [ -z "$build" ]; then
    bash scripts/setup-debian.sh
    bash scripts/build.sh dev >/dev/null
    build=build/dev
fi
app=$build/src/app/gui/tavrel
bare=$build/bench/bare_window
work=$(mktemp -d)
xvfb=
xev=
cleanup() {
    if [ -n "$xev" ]; then kill "$xev" 2>/dev/null || true; fi
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
# A free display: Xvfb writes the number it took to the descriptor given with -displayfd.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
unset QT_QPA_PLATFORM
export DISPLAY=:$(head -1 "$work/display") XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run TAVREL_SIMULATE=dvd+r
mkdir -p "$XDG_CONFIG_HOME/Tavrel" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
printf '[General]\nCheckForUpdate=NO\n' >"$XDG_CONFIG_HOME/Tavrel/Tavrel.conf" # no notice box, no network

# The root window's substructure events: a top-level window's MapNotify is the moment it is mapped
# (no window manager runs on the display).
mkfifo "$work/events"
xev -root -event substructure >"$work/events" &
xev=$!
exec 4<"$work/events"
sleep 0.3

# Microseconds from exec to the MapNotify of the program's window.
start_to_mapped() {
    local start end line pid
    start=$(date +%s%N)
    /usr/bin/time -f "%M" -o "$work/rss.$(basename "$1").$2" "$1" >/dev/null 2>&1 &
    pid=$!
    while IFS= read -r -t 20 line <&4; do
        case "$line" in MapNotify*) break ;; esac
    done
    end=$(date +%s%N)
    # /usr/bin/time's child is the program: end it by its parent's id.
    pkill -TERM -P "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    while IFS= read -r -t 0.2 line <&4; do :; done # the unmap and destroy events
    echo $(((end - start) / 1000))
}

median() { sort -n | awk '{a[NR]=$1} END {print (a[int((NR+1)/2)] + a[int(NR/2)+1]) / 2}'; }

: >"$work/app.times"
: >"$work/bare.times"
for run in $(seq 10); do
    start_to_mapped "$bare" "$run" >>"$work/bare.times"
    start_to_mapped "$app" "$run" >>"$work/app.times"
done
app_median=$(median <"$work/app.times")
bare_median=$(median <"$work/bare.times")
app_min=$(sort -n "$work/app.times" | head -1)
bare_min=$(sort -n "$work/bare.times" | head -1)
echo "Exec to the mapped window (10 starts each under Xvfb, alternating; load average $(cut -d' ' -f1 /proc/loadavg)):"
awk -v a="$app_median" -v b="$bare_median" -v am="$app_min" -v bm="$bare_min" 'BEGIN {
    printf "  tavrel: median %.1f ms, fastest %.1f ms\n", a / 1000, am / 1000
    printf "  bare Qt 6 QMainWindow: median %.1f ms, fastest %.1f ms\n", b / 1000, bm / 1000
    printf "  ratio: %.2fx by the medians, %.2fx by the fastest (goal: at most 1.4x)\n", a / b, am / bm
}'
echo "  peak memory of the program: $(($(cat "$work"/rss.tavrel.* | sort -n | tail -1) / 1024)) MB (target: under 80 MB)"
"$build/bench/window_bench" 2>/dev/null
