#!/usr/bin/env bash
# End to end against a real tavrel-server on a free loopback port: `tavrel-cli submit` of the emulated
# DVD+R answers PASS, the disc's page lists it with its rating and remarks, a second submit of the same disc
# is refused as a duplicate (no terminal, no --yes), `tavrel-cli check-version` reports up to date and the
# day's count in show_logfiles grows. Settings live in a temporary home. Usage:
# scripts/e2e-server.sh [build folder, default build/ci]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/ci}"
server="$build/src/server/tavrel-server"
cli="$build/src/app/cli/tavrel-cli"
for binary in "$server" "$cli"; do
    [ -x "$binary" ] || { echo "e2e-server: $binary not built" >&2; exit 1; }
done
if ! "$cli" --help 2>/dev/null | grep -Eq '^ +submit +'; then
    echo "e2e-server: skipped, this tavrel-cli has no submit command"
    exit 0
fi
folder="$(mktemp -d /tmp/tavrel-e2e-server.XXXXXX)"
pid=""
finish() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$folder"
}
trap finish EXIT
fail() {
    echo "e2e-server: FAIL: $*" >&2
    exit 1
}

"$server" --listen 127.0.0.1:0 --database "$folder/media.sqlite" 2>"$folder/server.log" &
pid=$!
for _ in $(seq 100); do grep -q "listening on" "$folder/server.log" 2>/dev/null && break; sleep 0.05; done
port="$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$folder/server.log")"
[ -n "$port" ] || fail "the server did not start: $(cat "$folder/server.log")"

export HOME="$folder/home" XDG_CONFIG_HOME="$folder/config" XDG_DATA_HOME="$folder/data"
export TAVREL_SERVER="http://127.0.0.1:$port/"
fetch() { /usr/bin/python3 -c 'import sys, urllib.request
sys.stdout.write(urllib.request.urlopen(sys.argv[1], timeout=30).read().decode("utf-8"))' "$TAVREL_SERVER$1"; }
executions_today() { fetch my_php/show_logfiles.php | tail -1 | cut -c14-; }

code=0
"$cli" submit --simulate dvd+r --rating good --remark "burns fine at 8x" --remark "<script>alert(1)</script>" \
    --timeout 60 </dev/null >"$folder/submit.txt" 2>&1 || code=$?
[ "$code" -eq 0 ] || fail "submit exited with $code: $(cat "$folder/submit.txt")"

udi="$(fetch 'scriptname.php?format=json' | /usr/bin/python3 -c 'import json, sys
discs = json.load(sys.stdin)["discs"]
assert len(discs) == 1 and discs[0]["submissions"] == 1, discs
print(discs[0]["udi"])')" || fail "the disc list does not hold exactly the one submission"
page="$(fetch "scriptname.php?UDI=$(/usr/bin/python3 -c 'import sys, urllib.parse; print(urllib.parse.quote_plus(sys.argv[1]))' "$udi")")"
grep -q "<td>Good</td>" <<<"$page" || fail "the disc page does not show the rating"
grep -q "burns fine at 8x<br>&lt;script&gt;alert(1)&lt;/script&gt;" <<<"$page" || fail "the disc page does not show the remarks"

code=0
"$cli" submit --simulate dvd+r --rating bad --timeout 60 </dev/null >"$folder/again.txt" 2>&1 || code=$?
[ "$code" -eq 13 ] || fail "a second submit of the same disc exited with $code, not 13 (duplicate refused)"
grep -q "already submitted" "$folder/again.txt" || fail "no duplicate warning: $(cat "$folder/again.txt")"

before="$(executions_today)"
code=0
"$cli" check-version --timeout 60 </dev/null >"$folder/version.txt" 2>&1 || code=$?
[ "$code" -eq 0 ] || fail "check-version exited with $code: $(cat "$folder/version.txt")"
grep -q "Up-To-Date" "$folder/version.txt" || fail "check-version did not report up to date: $(cat "$folder/version.txt")"
after="$(executions_today)"
[ "$after" -gt "$before" ] || fail "show_logfiles did not grow ($before, then $after)"
echo "e2e-server: submit PASS, disc page, duplicate refused, check-version up to date, executions $before -> $after"
