#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop file's StartupWMClass is the class the window really sets: the program is started on a
# private Xvfb display and its mapped window's WM_CLASS is read with xprop. Bounded to about 20 s.
# Usage: wm_class_check.sh DESKTOP_FILE TAVREL_PROGRAM
set -euo pipefail
desktop=$1
program=$2
expected=$(sed -n 's/^StartupWMClass=//p' "$desktop")
if [ -z "$expected" ]; then
    echo "no StartupWMClass in $desktop" >&2
    exit 1
fi
for tool in Xvfb xprop xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool missing (scripts/setup-debian.sh installs it)" >&2; exit 1; }
done
work=$(mktemp -d)
xvfb=
app=
cleanup() {
    status=$?
    if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; fi
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
# A free display number: Xvfb writes the one it took to the file descriptor given with -displayfd.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -1 "$work/display")
mkdir -p "$work/config/Tavrel" "$work/run" && chmod 700 "$work/run"
printf '[General]\nCheckForUpdate=NO\n' >"$work/config/Tavrel/Tavrel.conf"
env -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" TAVREL_SIMULATE=dvd+r \
    "$program" >/dev/null 2>&1 &
app=$!
window=
for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --pid "$app" --name '^Tavrel$' 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.05
done
if [ -z "$window" ]; then
    echo "the window did not appear" >&2
    exit 1
fi
# WM_CLASS(STRING) = "tavrel", "Tavrel": instance, then class.
class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)".*/\1/p')
echo "StartupWMClass=$expected, window class $class"
[ "$class" = "$expected" ]
