#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Where the real program's windows are, under Xvfb with a real window manager (openbox), which frames
# and places them as a desktop does: the main window must keep its place before, during and after five
# identifications (each locks and unlocks the window's close command, refusing Alt+F4 meanwhile), the debug window must open on its
# first showing with its frame 60,60 from the main window's frame, and the About box must be centred on
# the main window, frame on frame. Bounded: about 40 s. Prints every position it reads; exit 1 on a
# difference.
set -euo pipefail
cd "$(dirname "$0")/.."
app=${TAVREL_APP:-./build/ci/src/app/gui/tavrel}
work=$(mktemp -d)
cleanup() {
    for pid in ${app_pid:-} ${wm_pid:-} ${xvfb:-}; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
# A display number of its own (two runs at once never meet): Xvfb writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
unset QT_QPA_PLATFORM # the real window on the X server
export DISPLAY=:$(head -1 "$work/display") XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
# Five writers whose discs each need three seconds to spin up: one for each run, so that every run holds
# the lock for three seconds.
export TAVREL_SIMULATE=slow-spin-up:slow-spin-up:slow-spin-up:slow-spin-up:slow-spin-up
export TAVREL_SERVER=http://127.0.0.1:9/
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# Not a first run, and no version check at start-up: nothing but the main window appears.
mkdir -p "$XDG_CONFIG_HOME/Tavrel" && printf '[General]\nCheckForUpdate=NO\n' >"$XDG_CONFIG_HOME/Tavrel/Tavrel.conf"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

# A shown window with this exact title, waited for at most $2 seconds (windows that vanish while the search
# walks the tree are only a passing X error).
find_window() {
    local found=""
    for _ in $(seq $(($2 * 5))); do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
        [ -n "$found" ] && break
        sleep 0.2
    done
    echo "$found"
}

"$app" >"$work/app.log" 2>&1 &
app_pid=$!
window=$(find_window '^Tavrel$' 20)
[ -n "$window" ] || { echo "the main window did not appear" >&2; cat "$work/app.log" >&2; exit 1; }
sleep 1

failures=0
check() { # description, condition result
    if [ "$2" -eq 0 ]; then echo "ok: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi
}
# The frame's top-left and size of a client window: its absolute place less the frame extents.
frame() {
    local id=$1 info extents left top right bottom x y w h
    info=$(xwininfo -id "$id")
    x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    w=$(awk '/Width:/ {print $2}' <<<"$info")
    h=$(awk '/Height:/ {print $2}' <<<"$info")
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# Whether the window manager offers to close the main window.
allows_close() {
    if xprop -id "$window" _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_CLOSE; then echo yes; else echo no; fi
}

# The client area is 577 x 527 below the menu bar.
menu=$(($(xwininfo -id "$window" | awk '/Height:/ {print $2}') - 527))
read -r start_x start_y _ _ < <(frame "$window")
echo "main window frame at $start_x,$start_y (menu bar $menu px)"

moved=0
last="$start_x,$start_y"
for run in 1 2 3 4 5; do
    if [ "$run" -gt 1 ]; then # the next writer in the drive list
        xdotool mousemove --window "$window" 230 $((17 + menu)) click 1
        sleep 0.4
        xdotool key Down Return
        sleep 0.4
    fi
    xdotool mousemove --window "$window" 523 $((130 + menu)) click 1
    # The disc spins up for three seconds: read the place while the run holds the lock and after it.
    for sample in $(seq 18); do
        sleep 0.25
        read -r x y _ _ < <(frame "$window")
        [ "$x,$y" = "$start_x,$start_y" ] || moved=1
        [ "$x,$y" = "$last" ] || echo "run $run, reading $sample: the main window's frame moved to $x,$y"
        last="$x,$y"
        if [ "$sample" = 2 ]; then # the run holds the lock: no Close command, and Alt+F4 is refused
            closable_during=$(allows_close)
            [ "$run" != 5 ] || xdotool key alt+F4
        fi
    done
done
read -r x y _ _ < <(frame "$window")
echo "after five runs: main window frame at $x,$y"
check "the main window stays at $start_x,$start_y before, during and after five runs" \
    $((moved != 0 || x != start_x || y != start_y))
# The close-button hint changes on the mapped window; window managers that read it again then grey their
# Close command (openbox 3.6 reads it only when a window is mapped). Either way the window refuses to close.
echo "the window manager offered its Close command during a run: $closable_during"
check "after the runs the Close command is offered" "$([ "$(allows_close)" = yes ]; echo $?)"
check "Alt+F4 during a run left the window open" "$([ -n "$(find_window '^Tavrel$' 1)" ]; echo $?)"

# The debug window: the hidden spot between the buttons, double-clicked four times shows it, then every
# double-click hides or shows it. Its first and second showings.
toggle_debug() {
    xdotool mousemove --window "$window" $((577 - 40)) $((192 + menu)) click --repeat 2 --delay 80 1
    sleep 0.4
}
for _ in 1 2 3; do toggle_debug; done
for showing in first second; do
    toggle_debug
    debug=$(find_window '^Debugging Output $' 10)
    if [ -z "$debug" ]; then
        check "the debug window appears ($showing showing)" 1
        break
    fi
    sleep 1
    read -r dx dy _ _ < <(frame "$debug")
    echo "debug window frame at $dx,$dy"
    check "$showing showing: the debug window's frame is at the main frame +60,+60 ($((dx - x)),$((dy - y)))" \
        $((dx - x != 60 || dy - y != 60))
    toggle_debug
done

# The About box (Help > About, by keyboard from the On-Line menu), twice.
for showing in first second; do
    xdotool mousemove --window "$window" 122 $((menu / 2)) click 1
    sleep 0.4
    xdotool key Right Down Return # Right opens Help with its first item chosen
    about=$(find_window '^About\.\.\.$' 10)
    if [ -z "$about" ]; then
        check "the About box appears ($showing showing)" 1
        break
    fi
    sleep 1
    read -r ax ay aw ah < <(frame "$about")
    read -r mx my mw mh < <(frame "$window")
    echo "About box frame at $ax,$ay size ${aw}x$ah; main frame $mx,$my size ${mw}x$mh"
    off_x=$(((ax + aw / 2) - (mx + mw / 2)))
    off_y=$(((ay + ah / 2) - (my + mh / 2)))
    check "$showing showing: the About box's frame is centred on the main frame (off by $off_x,$off_y)" \
        $((off_x < -1 || off_x > 1 || off_y < -1 || off_y > 1))
    xdotool key Escape
    sleep 0.5
done
[ "$failures" -eq 0 ] || { echo "gui-window-places: $failures failed" >&2; exit 1; }
