#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completions offer exactly the options of the real programs: for every command of tavrel-cli
# and for tavrel-server, the long options that completing "--" offers are those its --help lists. Also
# the commands, the colour and rating choices. bash-completion's helpers are stood in for, so the
# check needs only bash.
# Usage: completion_check.sh CLI-COMPLETION TAVREL-CLI [SERVER-COMPLETION TAVREL-SERVER]
set -euo pipefail
_init_completion() {
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
}
_filedir() { :; }
failures=0
fail() {
    echo "$1" >&2
    failures=$((failures + 1))
}

# complete_line FUNCTION WORD...: what FUNCTION offers for the last word, sorted, one line.
complete_line() {
    local function=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    "$function"
    printf '%s\n' "${COMPREPLY[@]}" | sort -u | tr '\n' ' '
}
# help_options PROGRAM [COMMAND]: the long options of the "Options:" section of its --help, sorted.
help_options() {
    "$@" --help | awk '/^Options:/ { section = 1; next } /^[^ ]/ { section = 0 } section && /^  -/ { print $1 }' |
        grep -o -- '--[A-Za-z0-9-]*' | sort -u | tr '\n' ' '
}
# same_options DESCRIPTION OFFERED FROM-HELP
same_options() {
    if [ "$2" != "$3" ]; then
        fail "$1: completion offers [$2], --help lists [$3]"
    fi
}
expect() {
    local want=$1
    shift
    local got
    got=$(complete_line "$@")
    if [[ " $got " != *" $want "* ]]; then
        fail "completing '${*:2}': '$want' not offered (got: $got)"
    fi
}

# shellcheck source=/dev/null
source "$1"
cli=$2
for command in list identify capture submit check-version; do
    same_options "tavrel-cli $command" "$(complete_line _tavrel_cli tavrel-cli "$command" --)" \
        "$(help_options "$cli" "$command")"
done
# The program's own options (before a command): those of --help, --help-all aside as it is a command's too.
same_options "tavrel-cli" "$(complete_line _tavrel_cli tavrel-cli -- | sed 's/ *$//') " "$(help_options "$cli")"
expect identify _tavrel_cli tavrel-cli id
expect check-version _tavrel_cli tavrel-cli check
expect always _tavrel_cli tavrel-cli identify --color al
expect never _tavrel_cli tavrel-cli identify --color=n
expect good _tavrel_cli tavrel-cli submit --rating g

if [ $# -ge 4 ]; then
    # shellcheck source=/dev/null
    source "$3"
    same_options "tavrel-server" "$(complete_line _tavrel_server tavrel-server --)" "$(help_options "$4")"
fi
[ "$failures" -eq 0 ] || exit 1
echo "completion: every command's options offered, and only those"
