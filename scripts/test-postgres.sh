#!/usr/bin/env bash
# Runs the server test suite on a real PostgreSQL 15: a throw-away cluster in a temporary folder, started as
# an unprivileged user (the "postgres" system user when run as root) on a free loopback port, stopped and
# removed afterwards. Usage: scripts/test-postgres.sh [build folder, default build/ci]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/ci}"
tests="$build/tests/server/server_tests"
[ -x "$tests" ] || { echo "test-postgres: $tests not built" >&2; exit 1; }
bin=/usr/lib/postgresql/15/bin
[ -x "$bin/initdb" ] || { echo "test-postgres: PostgreSQL 15 is not installed (scripts/setup-debian.sh)" >&2; exit 1; }

folder="$(mktemp -d /tmp/tavrel-postgres.XXXXXX)"
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$folder"
    as_owner=(runuser -u postgres --)
fi
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
stop() {
    "${as_owner[@]}" "$bin/pg_ctl" -D "$folder/data" -m fast stop >/dev/null 2>&1 || true
    rm -rf "$folder"
}
trap stop EXIT

"${as_owner[@]}" "$bin/initdb" -D "$folder/data" -U tavrel --auth=trust -E UTF8 --no-locale >/dev/null
"${as_owner[@]}" "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w \
    -o "-c listen_addresses=127.0.0.1 -p $port -k $folder -c fsync=off" start >/dev/null
"$bin/createdb" -h 127.0.0.1 -p "$port" -U tavrel tavrel_test
echo "== server tests on PostgreSQL 15 (127.0.0.1:$port)"
TAVREL_TEST_POSTGRES="postgresql://tavrel@127.0.0.1:$port/tavrel_test" "$tests" --gtest_brief=1
