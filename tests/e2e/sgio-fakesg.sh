#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tavrel-cli through the real SG_IO path, against DVD writers emulated behind the kernel interface by the
# fakesg shim: BUSY is retried, a DVD+R DL whose drive marks only feature 003Bh current is identified,
# a named node that is not a drive is reported, BD-R/-RE are identified by their Disc Information and
# CD-R/-RW by their ATIP, a pressed BD-ROM in a BD writer is an unsupported medium, a BD-ROM reader is
# no supported drive, the DVD profiles keep their records, and the DVD
# discs' makers are named in the JSON.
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
# run PROFILE DEVICES ARGS...: tavrel-cli with the shim emulating /dev/sr0 from PROFILE (a shipped one, or a path).
run() {
    local profile=$1 devices=$2
    shift 2
    case $profile in /*) ;; *) profile=$profiles/$profile ;; esac
    FAKESG_PROFILE="$profile" FAKESG_DEVICE=/dev/sr0 FAKESG_LOG="$work/fakesg.log" \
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

# expect PROFILE LABEL LINE...: identified, and each LINE is a line of the record (--record).
expect() {
    local profile=$1 label=$2
    shift 2
    run "$profile" /dev/sr0 identify --record
    local code=$?
    check "$label: identified (exit $code)" $((code != 0))
    for line in "$@"; do
        grep -qxF "$line" "$work/out"; check "$label: $line" $?
    done
}
: >"$work/fakesg.log"
expect bd-r-verbat-ime.prof "BD-R" RETRIEVAL_METHOD=DI_BD_0x00 MEDIA_CODE_COUNT=7 DISC_TYPE=BD-R \
    MANUFACTURER_ID=VERBAT MEDIA_TYPE_ID=IMe PRODUCT_REV=000 BLANK_DISC_CAPACITY=12219392 \
    UNIQUE_DISC_ID=BD-R:VERBAT-IMe-000 DRIVE_SPEED_DESC_01=6.0 DRIVE_SPEED_DESC_COUNT=3
grep -q 'CDB sr0 ad 01 00 00 00 00 00 00 10 04 00 00 .* -> GOOD' "$work/fakesg.log"
check "BD-R: Disc Information asked with media type BD, layer 0, 4100 bytes" $?
expect bd-r-dl-verbat-imf.prof "BD-R DL" DISC_TYPE=BD-R-DL BLANK_DISC_CAPACITY=24438784 \
    UNIQUE_DISC_ID=BD-R-DL:VERBAT-IMf-000
expect bd-re-verbat-im0.prof "BD-RE" DISC_TYPE=BD-RE MEDIA_TYPE_ID=IM0 BLANK_DISC_CAPACITY=12219392 \
    UNIQUE_DISC_ID=BD-RE:VERBAT-IM0-000
expect cd-r-97m24s01f.prof "CD-R" RETRIEVAL_METHOD=ATIP_0x04 MEDIA_CODE_COUNT=2 DISC_TYPE=CD-R \
    MANUFACTURER_ID=97m24s01f BLANK_DISC_CAPACITY=359847 UNIQUE_DISC_ID=CD-R:97m24s01f-79m59s74f
expect cd-rw-97m34s23f.prof "CD-RW" DISC_TYPE=CD-RW UNIQUE_DISC_ID=CD-RW:97m34s23f-79m59s74f

# The JSON documents of the BD-R and the CD-R.
run bd-r-verbat-ime.prof /dev/sr0 identify --json
python3 - "$work/out" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
f = d["fields"]
assert d["disc_family"] == "bd", d["disc_family"]
assert d["layers"] == 1 and d["atip_lead_in"] is None and d["dye"] is None, d
assert f["product_revision"]["value"] == 0 and f["blank_disc_capacity"]["value"] == 12219392, f
assert d["raw"]["retrieval_method"] == "DI_BD_0x00" and d["raw"]["length"] == 112, d["raw"]
assert d["raw"]["hex"].startswith("4449"), d["raw"]
assert "Mitsubishi" in d["manufacturer_name"] or "Verbatim" in d["manufacturer_name"], d["manufacturer_name"]
PY
check "BD-R: JSON family bd, 1 layer, the DI unit as raw" $?
run cd-r-97m24s01f.prof /dev/sr0 identify --json
python3 - "$work/out" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
f = d["fields"]
assert d["disc_family"] == "cd", d["disc_family"]
assert d["atip_lead_in"] == "97:24:01" and d["atip_lead_out"] == "79:59:74", d
assert d["dye"] == "cyanine_or_azo" and d["layers"] is None and f["disc_type"]["value"] == "CD-R", d
assert d["raw"]["retrieval_method"] == "ATIP_0x04" and d["raw"]["length"] == 28, d["raw"]
assert "Taiyo Yuden" in d["manufacturer_name"], d["manufacturer_name"]
PY
check "CD-R: JSON family cd, lead-in 97:24:01, lead-out 79:59:74, dye" $?

# A pressed BD-ROM (DI "BDO") in the BD writer: the unsupported-medium lines, nothing identified.
printf '%s\n' "include = $profiles/drives/bd-writer-16x.inc" "disc.profile = 0040" "disc.status = complete" \
    'bdstructure.00 = "DI" 01 08 00 00 20 00 "BDO" 01 10 01 @112' >"$work/bd-rom-in-writer.prof"
run "$work/bd-rom-in-writer.prof" /dev/sr0 identify
code=$?
check "BD-ROM in a BD writer: unsupported medium (exit $code)" $((code != 4))
cat "$work/out" "$work/err" >"$work/both"
grep -q 'Unsupported Medium Detected' "$work/both"; check "BD-ROM in a BD writer: Unsupported Medium Detected" $?
grep -q 'Disc Identification Requires DVD+R/+RW or DVD-R/-RW Media And Matching Writer' "$work/both"
check "BD-ROM in a BD writer: the requirement line" $?
! grep -q 'BD-R/-RE Medium Detected' "$work/both"; check "BD-ROM in a BD writer: no BD-R/-RE announced" $?

# A BD-ROM reader (with a pressed BD-ROM, and with a blank BD-R): no supported drive, as before.
for profile in drive-bd-rom-reader.prof drive-bd-rom-reader-bd-r.prof; do
    run "$profile" /dev/sr0 identify
    code=$?
    check "$profile: no supported drive (exit $code)" $((code != 2))
done

# The DVD profiles still give their DVD records.
expect dvd+r-ricoh-r03.prof "DVD+R" RETRIEVAL_METHOD=ADIP_0x11_M1 MEDIA_CODE_COUNT=16 \
    UNIQUE_DISC_ID=DVD+R:RICOHJPN-R03-003
expect dvd-r-mcc-03rg20.prof "DVD-R" RETRIEVAL_METHOD=LPP_0x0E "UNIQUE_DISC_ID=DVD-R:MCC 03RG20"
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
