#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang and runs each for a bounded time (default 60 s each),
# starting from the shipped profiles and, for the server's input, from fuzz/corpus-server; the INI reader
# from fuzz/corpus-ini.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target IdentificationFuzz ProfileFuzz ReplyFuzz DescriptionFuzz ServerInputFuzz \
    OnlineReplyFuzz MakerTableFuzz IniFileFuzz
mkdir -p build/fuzz/corpus-identification build/fuzz/corpus-profile build/fuzz/corpus-reply build/fuzz/corpus-description \
    build/fuzz/corpus-server build/fuzz/corpus-online build/fuzz/corpus-makers build/fuzz/corpus-ini
cp resources/discs/*.json build/fuzz/corpus-profile/
cp fuzz/corpus-server/* build/fuzz/corpus-server/
cp resources/maker-ids.tsv build/fuzz/corpus-makers/
cp fuzz/corpus-ini/* build/fuzz/corpus-ini/
for target in IdentificationFuzz ProfileFuzz ReplyFuzz DescriptionFuzz ServerInputFuzz OnlineReplyFuzz MakerTableFuzz \
    IniFileFuzz; do
    corpus=build/fuzz/corpus-identification
    [ "$target" = ProfileFuzz ] && corpus=build/fuzz/corpus-profile
    [ "$target" = ReplyFuzz ] && corpus=build/fuzz/corpus-reply
    [ "$target" = DescriptionFuzz ] && corpus=build/fuzz/corpus-description
    [ "$target" = ServerInputFuzz ] && corpus=build/fuzz/corpus-server
    [ "$target" = OnlineReplyFuzz ] && corpus=build/fuzz/corpus-online
    [ "$target" = MakerTableFuzz ] && corpus=build/fuzz/corpus-makers
    [ "$target" = IniFileFuzz ] && corpus=build/fuzz/corpus-ini
    echo "== $target for ${seconds}s"
    # A finding is kept in build/fuzz/findings (never in the work tree) and its report shown whole.
    mkdir -p build/fuzz/findings
    if ! "build/fuzz/fuzz/$target" -max_total_time="$seconds" -max_len=1200 -print_final_stats=1 \
        -artifact_prefix=build/fuzz/findings/ "$corpus" >"build/fuzz/$target.log" 2>&1; then
        grep -v '^#' "build/fuzz/$target.log" | tail -60
        echo "$target found a fault; the input is in build/fuzz/findings/" >&2
        exit 1
    fi
    tail -4 "build/fuzz/$target.log"
done
