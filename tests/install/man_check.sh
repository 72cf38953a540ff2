#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The hand-written man pages are man pages and say what the programs do: the sections NAME, SYNOPSIS,
# DESCRIPTION, OPTIONS, EXIT STATUS, ENVIRONMENT, FILES and EXAMPLES; groff finds nothing to warn about;
# every long option of every command's --help is described; every exit code a --help lists is under
# EXIT STATUS.
# Usage: man_check.sh MAN-FOLDER TAVREL-CLI [TAVREL-SERVER]
set -uo pipefail
folder=$1
cli=$2
server=${3:-}
failures=0
fail() {
    echo "$1" >&2
    failures=$((failures + 1))
}
# The long options of a --help's "Options:" section.
help_options() {
    "$@" --help | awk '/^Options:/ { section = 1; next } /^[^ ]/ { section = 0 } section && /^  -/ { print $1 }' |
        grep -o -- '--[A-Za-z0-9-]*' | sort -u
}
check_page() { # PAGE: the sections and groff's warnings
    local page=$1
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES; do
        grep -q "^\.SH \"\?$section\"\?$" "$page" || fail "$(basename "$page"): no $section section"
    done
    local warnings
    warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z "$page" 2>&1)
    [ -z "$warnings" ] || fail "$(basename "$page"): groff warns: $warnings"
}
# Whether the page describes an option: its name, with the dashes escaped as man pages write them.
describes_option() { # PAGE OPTION
    grep -qF -- "$(printf '%s' "$2" | sed 's/-/\\-/g')" "$1"
}
# The exit codes of the page's EXIT STATUS section.
page_exit_codes() {
    awk '/^\.SH "?EXIT STATUS"?$/ { section = 1; next } /^\.SH/ { section = 0 } section && /^\.B [0-9]+$/ { print $2 }' "$1"
}

page=$folder/tavrel-cli.1
check_page "$page"
codes=$(page_exit_codes "$page")
for command in "" list identify capture submit check-version; do
    # shellcheck disable=SC2086
    for option in $(help_options "$cli" $command); do
        describes_option "$page" "$option" || fail "tavrel-cli.1: ${command:-tavrel-cli} $option is not described"
    done
    # shellcheck disable=SC2086
    for code in $("$cli" $command --help | awk '/^Exit codes:/ { section = 1; next } section && /^  [0-9]/ { print $1 }' |
        tr '-' '\n'); do
        grep -qx "$code" <<<"$codes" || fail "tavrel-cli.1: exit code $code of ${command:-tavrel-cli} is not under EXIT STATUS"
    done
done
for code in 0 1 2 3 4 5 10 11 12 13 14 20 21 64 74; do
    grep -qx "$code" <<<"$codes" || fail "tavrel-cli.1: exit code $code is not under EXIT STATUS"
done

check_page "$folder/tavrel.1"
if [ -n "$server" ]; then
    check_page "$folder/tavrel-server.1"
    for option in $(help_options "$server"); do
        describes_option "$folder/tavrel-server.1" "$option" || fail "tavrel-server.1: $option is not described"
    done
fi
[ "$failures" -eq 0 ] || exit 1
echo "man pages: every section, option and exit code"
