#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints the main window's figures: exec to the mapped main window for the program, for a bare Qt 6
# QMainWindow and for one with a menu and a line of text, side by side on one Xvfb display (same emulated
# drive, alternating, 20 starts each unless BENCH_STARTS says otherwise): medians, fastest, CPU time to the map, their ratios and the program's peak
# memory; then window_bench (responsiveness, stalls, memory).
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
text=$build/bench/text_window
work=$(mktemp -d)
xvfb=
cleanup() {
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

# map_timer watches the display's root window: a top-level window's MapNotify is the moment it is mapped
# (no window manager runs on the display). It prints microseconds from exec to the map, the CPU time the
# program had spent by then, and its peak memory 300 ms later.
starts=${BENCH_STARTS:-20}
: >"$work/app.times"
: >"$work/bare.times"
: >"$work/text.times"
for run in $(seq "$starts"); do
    "$build/bench/map_timer" "$bare" >>"$work/bare.times"
    "$build/bench/map_timer" "$text" >>"$work/text.times"
    "$build/bench/map_timer" "$app" >>"$work/app.times"
done

# COLUMN of a times file: the median and the fastest, in milliseconds.
figures() { cut -d' ' -f"$2" "$1" | sort -n | awk '{a[NR]=$1} END {printf "%.1f %.1f", (a[int((NR+1)/2)] + a[int(NR/2)+1]) / 2000, a[1] / 1000}'; }
read -r app_median app_min <<<"$(figures "$work/app.times" 1)"
read -r bare_median bare_min <<<"$(figures "$work/bare.times" 1)"
read -r app_cpu app_cpu_min <<<"$(figures "$work/app.times" 2)"
read -r bare_cpu bare_cpu_min <<<"$(figures "$work/bare.times" 2)"
read -r text_median text_min <<<"$(figures "$work/text.times" 1)"
read -r text_cpu text_cpu_min <<<"$(figures "$work/text.times" 2)"
echo "Exec to the mapped window ($starts starts each under Xvfb, alternating; load average $(cut -d' ' -f1 /proc/loadavg)):"
awk -v a="$app_median" -v b="$bare_median" -v am="$app_min" -v bm="$bare_min" \
    -v ac="$app_cpu" -v bc="$bare_cpu" -v acm="$app_cpu_min" -v bcm="$bare_cpu_min" \
    -v t="$text_median" -v tm="$text_min" -v tc="$text_cpu" -v tcm="$text_cpu_min" 'BEGIN {
    printf "  tavrel: median %.1f ms, fastest %.1f ms; CPU time to the map: median %.1f ms, least %.1f ms\n", a, am, ac, acm
    printf "  bare Qt 6 QMainWindow: median %.1f ms, fastest %.1f ms; CPU time to the map: median %.1f ms, least %.1f ms\n", b, bm, bc, bcm
    printf "  the same with a menu and one line of text: median %.1f ms, fastest %.1f ms; CPU time to the map: median %.1f ms, least %.1f ms\n", t, tm, tc, tcm
    printf "  ratio to the bare window: %.2fx by the medians, %.2fx by the fastest, %.2fx by the median CPU time (goal: at most 1.4x)\n", a / b, am / bm, ac / bc
    printf "  ratio to the window with text: %.2fx by the medians, %.2fx by the fastest, %.2fx by the median CPU time\n", a / t, am / tm, ac / tc
}'
echo "  peak memory of the program: $(($(cut -d' ' -f3 "$work/app.times" | sort -n | tail -1) / 1024)) MB (target: under 80 MB)"
"$build/bench/window_bench" 2>/dev/null
