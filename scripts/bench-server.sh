#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures tavrel-server on SQLite against 127.0.0.1 only, every run bounded in time: counter reports/s and
# submissions/s with wrk (64 connections, 10 s each by default) with their 99th-percentile latency, then
# 100 parallel clients x 50 distinct discs (exactly 5,000 rows), then the same load with the server killed
# by SIGKILL in the middle and restarted. Prints figures; the goals are in docs/server.md.
# Usage: scripts/bench-server.sh [seconds per wrk run, default 10] [build folder, default build/ci]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
build="${2:-build/ci}"
server="$build/src/server/tavrel-server"
[ -x "$server" ] || { echo "bench-server: $server not built" >&2; exit 1; }
command -v wrk >/dev/null || { echo "bench-server: wrk missing (scripts/setup-debian.sh)" >&2; exit 1; }
folder="$(mktemp -d /tmp/tavrel-bench-server.XXXXXX)"
pid=""
finish() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$folder"
}
trap finish EXIT

# wrk's 64 connections all come from 127.0.0.1: the per-address limits are lifted.
"$server" --listen 127.0.0.1:0 --database "$folder/wrk.sqlite" --submissions-per-minute 0 \
    --submissions-per-disc-per-minute 0 --max-connections-per-address 1024 2>"$folder/server.log" &
pid=$!
for _ in $(seq 100); do grep -q "listening on" "$folder/server.log" 2>/dev/null && break; sleep 0.05; done
port="$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$folder/server.log")"
base="http://127.0.0.1:$port"

/usr/bin/python3 scripts/bench_server_load.py body "$folder/body.txt"
cat >"$folder/post.lua" <<LUA
local file = io.open("$folder/body.txt", "rb")
wrk.method = "POST"
wrk.body = file:read("*a")
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
file:close()
LUA

# wrk's summary: "Requests/sec:" and the 99% line of --latency.
report() {
    local name="$1" output="$2"
    local rate p99 errors
    rate="$(awk '/Requests\/sec:/ {print $2}' <<<"$output")"
    p99="$(awk '$1 == "99%" {print $2}' <<<"$output")"
    errors="$(grep -E "Non-2xx|Socket errors" <<<"$output" || true)"
    printf '%-22s %10s requests/s   p99 %s %s\n' "$name" "$rate" "$p99" "${errors:+($errors)}"
}

echo "== tavrel-server on SQLite, $(nproc) cores, wrk -t2 -c64 -d${seconds}s against $base"
out="$(wrk -t2 -c64 -d"${seconds}s" --timeout 5s --latency \
    "$base/my_php/process_counters.php?V=32B2&B=1&I=%7B0A1B2C3D%2D4E5F%2D4061%2D8273%2D94A5B6C7D8E9%7D&C=17")"
report "counter reports" "$out"
out="$(wrk -t2 -c64 -d"${seconds}s" --timeout 5s --latency -s "$folder/post.lua" "$base/my_php/redirect_post_fast.php")"
report "submissions" "$out"
kill "$pid" && wait "$pid" || true
pid=""

/usr/bin/python3 scripts/bench_server_load.py parallel "$server" "$folder"
/usr/bin/python3 scripts/bench_server_load.py kill-restart "$server" "$folder"
