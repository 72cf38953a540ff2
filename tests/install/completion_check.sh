#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion of tavrel-cli offers the commands, each command's options and the colour choices.
# bash-completion's helpers are stood in for, so the check needs only bash.
set -euo pipefail
_init_completion() {
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
}
_filedir() { :; }
# shellcheck source=/dev/null
source "$1"

complete_line() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _tavrel_cli
    echo "${COMPREPLY[*]}"
}
expect() {
    local want=$1
    shift
    local got
    got=$(complete_line "$@")
    if [[ " $got " != *" $want "* ]]; then
        echo "completing '$*': '$want' not offered (got: $got)" >&2
        exit 1
    fi
}
expect identify tavrel-cli id
expect --json tavrel-cli list --j
expect --brief tavrel-cli identify --b
expect --device tavrel-cli capture --de
expect always tavrel-cli identify --color al
expect never tavrel-cli identify --color=n
expect check-version tavrel-cli check
expect good tavrel-cli submit --rating g
expect --dry-run tavrel-cli submit --dry
if [[ " $(complete_line tavrel-cli list --b) " == *" --brief "* ]]; then
    echo "list does not take --brief" >&2
    exit 1
fi
echo "completion: all offered"
