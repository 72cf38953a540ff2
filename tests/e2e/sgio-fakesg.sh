#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tavrel-cli through the real SG_IO path, against DVD writers emulated behind the kernel interface by the
# fakesg shim: BUSY is retried, a DVD+R DL whose drive marks only feature 003Bh current is identified,
# a named node that is not a drive is reported, and the DVD discs' makers are named in the JSON.
set -u
cli=$1
shim=$2
profiles=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
failures=0
check() { # description, condition result
    if [ "$2" -eq 0 ]; then echo "ok: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi
}
# run PROFILE DEVICES ARGS...: tavrel-cli with the shim emulating /dev/sr0 from PROFILE.
run() {
    local profile=$1 devices=$2
    shift 2
    FAKESG_PROFILE="$profiles/$profile" FAKESG_DEVICE=/dev/sr0 FAKESG_LOG="$work/fakesg.log" \
        LD_PRELOAD="$shim" TAVREL_DEVICES="$devices" "$cli" "$@" >"$work/out" 2>"$work/err"
}

# The drive answers the first two READ DVD STRUCTURE commands with BUSY: the third attempt succeeds.
run behaviour-busy.prof /dev/sr0 identify --record --trace
code=$?
check "BUSY drive: identified (exit $code)" $((code != 0))
grep -q '^DISC_TYPE=DVD+R$' "$work/out"; check "BUSY drive: DISC_TYPE=DVD+R" $?
[ "$(grep -c 'ad 00 00 00 00 00 00 11 .*BUSY' "$work/fakesg.log")" -eq 2 ]
check "BUSY drive: format 11h sent three times, twice answered BUSY" $?

# A blank DVD+R DL: the drive reports feature 003Bh current, not 002Bh.
: >"$work/fakesg.log"
run dvd+r-dl-mkm001.prof /dev/sr0 identify --record
code=$?
check "DVD+R DL: identified (exit $code)" $((code != 0))
grep -q '^DISC_TYPE=DVD+R-DL$' "$work/out"; check "DVD+R DL: DISC_TYPE=DVD+R-DL" $?
grep -q 'CDB sr0 46 02 00 3b .* -> GOOD' "$work/fakesg.log"; check "DVD+R DL: feature 003Bh was asked for" $?

# /dev/null opens but is no drive: named in the status log; the real drive beside it still works.
run dvd+r-ricoh-r03.prof /dev/null:/dev/sr0 list
code=$?
check "named /dev/null: the drive beside it is listed (exit $code)" $((code != 0))
grep -q 'ERROR : /dev/null is not usable: INQUIRY failed: Inappropriate ioctl for device' "$work/err"
check "named /dev/null: the status log says why it is not usable" $?

# The DVD discs' makers by name in the JSON document (rows of resources/maker-ids.tsv).
while IFS='|' read -r profile name; do
    run "$profile" /dev/sr0 identify --json </dev/null
    grep -q "\"manufacturer_name\": \"$name\"" "$work/out"; check "$profile: manufacturer_name $name" $?
done <<'MAKERS'
dvd+r-ricoh-r03.prof|Ricoh Company, Ltd.
dvd+r-mcc004.prof|Mitsubishi Chemical Corporation
dvd+r-yuden-t02.prof|Taiyo Yuden Co., Ltd.
dvd-r-mcc-03rg20.prof|Mitsubishi Chemical Corporation
dvd-r-cmc-am3.prof|CMC Magnetics Corporation
dvd-r-tyg03.prof|Taiyo Yuden Co., Ltd.
dvd-rw-mcc-01rw4x.prof|Mitsubishi Chemical Corporation
MAKERS

if [ "$failures" -ne 0 ]; then
    echo "--- stdout"; cat "$work/out"; echo "--- stderr"; tail -n 40 "$work/err"
fi
exit $((failures != 0))
