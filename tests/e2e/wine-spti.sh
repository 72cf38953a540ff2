#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tavrel-cli.exe under Wine through the real Windows pass-through: Wine turns IOCTL_SCSI_PASS_THROUGH on
# \\.\D: into SG_IO on the node that drive D: is linked to, which the fakesg shim answers. The DVD+R and
# DVD-R records and JSON documents equal the Linux build's (identifiers and times masked), a drive without
# a disc gives the no-disc lines and exit code, a BUSY answer is a failed command that is not retried (the
# pass-through reports it as a bare SCSI status), every identification adds one to the count in Wine's
# registry (twenty runs at once twenty), check-version and submit work over WinHTTP, and a server that
# cannot be reached is named as the cause.
# Usage: wine-spti.sh WINDOWS_CLI LINUX_CLI SHIM PROFILES
set -u
win_cli=$1
linux_cli=$2
shim=$3
profiles=$4
if ! command -v wine >/dev/null || ! command -v wineserver >/dev/null; then
    echo "skipped: wine is not installed"
    exit 77
fi
work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config" # the Linux build's settings
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH="${WINEARCH:-win64}"
cleanup() {
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
check() { # description, condition result
    if [ "$2" -eq 0 ]; then echo "ok: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi
}

# A fresh prefix; drive D: is a CD-ROM drive whose device is the emulated node.
timeout 600 wineboot -i >/dev/null 2>&1
wineserver -w
drive="$WINEPREFIX/dosdevices/d::"
ln -sfn /dev/sr0 "$drive"
timeout 120 wine reg add 'HKLM\Software\Wine\Drives' /v 'd:' /d cdrom /f >/dev/null 2>&1
wineserver -w

# wrun PROFILE ARGS...: tavrel-cli.exe with drive D: emulated from PROFILE. The wineserver opens the node,
# so it runs with the shim too, and ends with the program (no persistence), saving the registry.
wrun() {
    local profile=$1
    shift
    export LD_PRELOAD="$shim" FAKESG_DEVICE_SEP='|' FAKESG_DEVICE="$drive" FAKESG_PROFILE="$profiles/$profile" \
        FAKESG_LOG="$work/fakesg.log"
    : >"$work/fakesg.log"
    wineserver -p0
    timeout 120 wine "$win_cli" "$@" >"$work/out" 2>"$work/err"
    local code=$?
    unset LD_PRELOAD FAKESG_DEVICE_SEP FAKESG_DEVICE FAKESG_PROFILE FAKESG_LOG
    wineserver -w
    return $code
}
# lrun PROFILE ARGS...: the Linux build on /dev/sr0 emulated from PROFILE.
lrun() {
    local profile=$1
    shift
    FAKESG_PROFILE="$profiles/$profile" FAKESG_DEVICE=/dev/sr0 LD_PRELOAD="$shim" TAVREL_DEVICES=/dev/sr0 \
        "$linux_cli" "$@" >"$work/linux" 2>"$work/linux-err"
}
# The identify count in Wine's registry (user.reg, written when the wineserver ends).
count() {
    awk '/^\[Software\\\\Tavrel\\\\Tavrel\]/ { inside = 1; next } /^\[/ { inside = 0 }
         inside && /^"IdentifyCount"=/ { gsub(/"/, "", $0); split($0, part, "="); print part[2] }' \
        "$WINEPREFIX/user.reg"
}
# Identifiers, times and the device name differ from run to run and between the systems.
mask() {
    sed -E -e 's/\{[0-9A-F-]{36}\}/{GUID}/g' -e 's/[0-9]{2}:[0-9]{2}:[0-9]{2}/TIME/g' \
        -e 's/[0-9]{4}-[0-9]{2}-[0-9]{2}/DATE/g' -e 's#/dev/sr0|D:#DEVICE#g' \
        -e 's/("?(UDI|INSTALLATION_ID|installation_id|udi)"?[=:] ?"?)[^",]*/\1ID/g' "$1"
}

wrun dvd+r-mcc004.prof --version
code=$?
check "--version runs (exit $code)" $code
"$linux_cli" --version >"$work/linux"
cmp -s "$work/out" "$work/linux"; check "--version: the Linux output, no CR" $?

wrun dvd+r-mcc004.prof identify --simulate dvd+r
"$linux_cli" identify --simulate dvd+r >"$work/linux" 2>/dev/null
cmp -s <(mask "$work/out") <(mask "$work/linux"); check "identify --simulate dvd+r: the Linux output, no CR" $?

before=$(count)
before=${before:-0}
for profile in dvd+r-mcc004.prof dvd-r-mcc-03rg20.prof; do
    for form in --record --json; do
        wrun "$profile" identify --device D: "$form"
        code=$?
        check "$profile $form: identified through the pass-through (exit $code)" $code
        lrun "$profile" identify --device /dev/sr0 "$form"
        if ! cmp -s <(mask "$work/out") <(mask "$work/linux"); then
            check "$profile $form: equals the Linux build's" 1
            diff <(mask "$work/linux") <(mask "$work/out") | head -n 20
        else
            check "$profile $form: equals the Linux build's" 0
        fi
    done
done
after=$(count)
[ "${after:-0}" -eq $((before + 4)) ]; check "identify count in HKCU: $before -> ${after:-none} after four runs" $?

# Twenty runs at once: the named mutex of the registry store keeps every count.
before=$(count)
wineserver -p0
for _ in $(seq 20); do
    timeout 300 wine "$win_cli" identify --simulate dvd+r --quiet >/dev/null 2>&1 &
done
wait
wineserver -w
after=$(count)
[ "${after:-0}" -eq $((before + 20)) ]; check "20 parallel runs: identify count $before -> ${after:-none}" $?

wrun drive-nodisc.prof identify --device D:
code=$?
check "no disc: exit code 3 (got $code)" $((code != 3))
lrun drive-nodisc.prof identify --device /dev/sr0
cmp -s <(mask "$work/out") <(mask "$work/linux"); check "no disc: the Linux build's lines" $?

# The pass-through reports BUSY as a SCSI status without sense data: a failed command, not retried (the
# Linux build retries it, as SG_IO names BUSY).
wrun behaviour-busy.prof identify --device D:
code=$?
check "BUSY drive: not identified (exit $code)" $((code != 1))
[ "$(grep -c 'ad 00 00 00 00 00 00 11 .*BUSY' "$work/fakesg.log")" -eq 1 ]
check "BUSY drive: format 11h sent once, not retried" $?
cat "$work/out" "$work/err" |
    grep -q 'ADIP Read M1 Failed : No sense data available - No additional information \[00/00/00\]'
check "BUSY drive: the failure line shows 00/00/00" $?

# The online commands on WinHTTP against a stand-in server on the loopback interface.
python3 "$(dirname "$0")/online-stand-in.py" >"$work/port" &
server=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
export TAVREL_SERVER="http://127.0.0.1:$(cat "$work/port")/"
wrun dvd+r-mcc004.prof check-version --timeout 30
code=$?
check "check-version over WinHTTP: up to date (exit $code)" $code
wrun dvd+r-mcc004.prof submit --simulate dvd+r --rating good --yes --timeout 30
code=$?
check "submit over WinHTTP: passed (exit $code)" $code
grep -q "^SUCCESSFUL - Server Returned 'GOOD'-Status.$" "$work/out"; check "submit over WinHTTP: the server's status" $?
kill "$server"
# Nothing listening: the cause is named last on standard error, as on Linux.
TAVREL_SERVER="http://127.0.0.1:$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')/"
wrun dvd+r-mcc004.prof submit --simulate dvd+r --rating good --yes --timeout 10
code=$?
check "submit over WinHTTP, nothing listening: no answer (exit $code)" $((code != 12))
tail -n 1 "$work/err" | grep -q "^tavrel-cli: the server could not be reached: Connection refused\.\r\?$"
check "submit over WinHTTP, nothing listening: the cause named last" $?
unset TAVREL_SERVER

if [ "$failures" -ne 0 ]; then
    echo "--- stdout"; cat "$work/out"; echo "--- stderr"; tail -n 40 "$work/err"
fi
exit $((failures != 0))
