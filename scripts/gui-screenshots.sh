#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program under Xvfb with four emulated writers (a DVD+R, a DVD-R, a BD-R and a CD-R) and
# its online services pointed at a stand-in server on 127.0.0.1, drives it as a person would with xdotool,
# identifies the discs and saves screenshots of the main window (the four sheets, the three log tabs), of
# the submission dialog (fresh, rated, after PASS) and of the debug window with its execution-log chart
# into build/screenshots/ (tests), or into the documented docs/screenshots/ when called with
# --update-docs (on purpose, then review the images).
set -euo pipefail
cd "$(dirname "$0")/.."
app=${TAVREL_APP:-./build/ci/src/app/gui/tavrel}
out=build/screenshots
if [ "${1:-}" = "--update-docs" ]; then out=docs/screenshots; fi
mkdir -p "$out"
work=$(mktemp -d)
display=:$(( 90 + RANDOM % 9 ))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
cleanup() { kill "${app_pid:-}" "${server_pid:-}" "$xvfb" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
unset QT_QPA_PLATFORM # the real window on the X server
export DISPLAY=$display XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run TAVREL_SIMULATE=dvd+r:dvd-r:bd-r:cd-r
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
# The online services talk only to the stand-in server; not a first run, so no notice box.
python3 scripts/loopback-media-server.py >"$work/server.address" &
server_pid=$!
for _ in $(seq 50); do [ -s "$work/server.address" ] && break; sleep 0.1; done
export TAVREL_SERVER=$(head -1 "$work/server.address")
mkdir -p "$XDG_CONFIG_HOME/Tavrel" && printf '[General]\nCheckForUpdate=YES\n' >"$XDG_CONFIG_HOME/Tavrel/Tavrel.conf"

"$app" >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --name '^Tavrel$' | head -1)
[ -n "$window" ] || { echo "the main window did not appear" >&2; exit 1; }
sleep 0.5
# The client area is 577 x 527 below the menu bar.
menu=$(( $(xdotool getwindowgeometry "$window" | awk -F'[x ]' '/Geometry/ {print $5}') - 527 ))
click() { xdotool mousemove --window "$window" "$1" $(( $2 + menu )) click 1; sleep "${3:-0.6}"; }
shot() { import -window "$1" "$out/$2.png"; echo "saved $out/$2.png"; }

click 523 130 2            # Identify: the DVD+R of the first writer
shot "$window" main-plus-status
# On-Line > Submit: the dialog fresh, rated with a remark, and after the server's PASS.
xdotool mousemove --window "$window" 122 $(( menu / 2 )) click 1; sleep 0.4
xdotool key Down Down Down Return; sleep 0.8
submit=$(timeout 10 xdotool search --sync --name '^Submit Disc Information To' | head -1)
[ -n "$submit" ] || { echo "the submission dialog did not appear" >&2; exit 1; }
sleep 0.4
shot "$submit" submit-fresh
xdotool mousemove --window "$submit" 100 216 click 1; sleep 0.3      # the good rating's picture
xdotool mousemove --window "$submit" 300 127 click 1; sleep 0.2      # the first remark
xdotool type --delay 20 "burns fine at 8x"; sleep 0.3
shot "$submit" submit-rated
xdotool mousemove --window "$submit" 74 347 click 1; sleep 2.5       # Submit, then the server's answer
shot "$submit" submit-pass
xdotool key Escape; sleep 0.4
click 140 285              # "Drive Capabilities" tab
shot "$window" main-plus-drive-capabilities
click 265 285              # "'Media Code'-Block" tab
shot "$window" main-plus-media-code-block
click 230 17               # the drive list: choose the second writer
xdotool key Down Return; sleep 0.6
click 523 130 2            # Identify: the DVD-R
shot "$window" main-minus-status
click 265 285
shot "$window" main-minus-media-code-block
click 230 17               # the third writer: the BD-R
xdotool key Down Return; sleep 0.6
click 523 130 2
shot "$window" main-bd-status
click 230 17               # the fourth writer: the CD-R
xdotool key Down Return; sleep 0.6
click 523 130 2
shot "$window" main-cd-status
for _ in 1 2 3 4; do       # the hidden spot between the buttons shows the debug window
    xdotool mousemove --window "$window" $(( 577 - 40 )) $(( 192 + menu )) click --repeat 2 --delay 80 1; sleep 0.3
done
debug=$(timeout 10 xdotool search --sync --name '^Debugging Output $' | head -1)
[ -n "$debug" ] || { echo "the debug window did not appear" >&2; exit 1; }
sleep 0.5
shot "$debug" debug-window
# The hidden unlock, then "Refresh From Server" on the execution log and its chart.
tab() { xdotool mousemove --window "$debug" "$1" 12 click 1; sleep 0.3; }
for x in 200 30 95 200 95 30; do tab "$x"; done
tab 95
xdotool mousemove --window "$debug" 300 200 click 3; sleep 0.4
xdotool key Down Return; sleep 2.5
tab 200
shot "$debug" debug-exec-graph
