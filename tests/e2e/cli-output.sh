#!/usr/bin/env bash
# tavrel-cli whose standard output cannot be written (a full device, a closed descriptor) must fail
# with a message, never exit 0 with the document lost.
set -u
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
failures=0
# expect_output_error DESCRIPTION COMMAND: COMMAND (run by bash, with its stdout redirection) must exit 74
# and say why on stderr.
expect_output_error() {
    bash -c "$2" 2>"$work/err"
    local code=$?
    if [ "$code" -ne 74 ] || ! grep -q "tavrel-cli: the output could not be written" "$work/err"; then
        echo "FAIL: $1: exit $code, stderr: $(cat "$work/err")"
        failures=$((failures + 1))
    else
        echo "ok: $1: $(tail -n 1 "$work/err")"
    fi
}
expect_output_error "list to /dev/full" "'$cli' list --simulate dvd+r >/dev/full"
expect_output_error "identify --json to /dev/full" "'$cli' identify --json --simulate dvd+r >/dev/full"
expect_output_error "identify --record to a closed stdout" "'$cli' identify --record --simulate dvd+r >&-"
expect_output_error "--version to a closed stdout" "'$cli' --version >&-"
exit $((failures != 0))
