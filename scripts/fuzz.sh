#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang and runs each for a bounded time (default 60 s each),
# starting from the shipped profiles and, for the server's input, from fuzz/corpus-server.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DTAVREL_FUZZ=ON -DTAVREL_SANITIZE=ON -DTAVREL_BUILD_TESTS=OFF -DTAVREL_BUILD_GUI=OFF >/dev/null
cmake --build build/fuzz -j2 --target IdentificationFuzz ProfileFuzz ReplyFuzz DescriptionFuzz ServerInputFuzz \
    OnlineReplyFuzz
mkdir -p build/fuzz/corpus-identification build/fuzz/corpus-profile build/fuzz/corpus-reply build/fuzz/corpus-description \
    build/fuzz/corpus-server build/fuzz/corpus-online
cp resources/discs/*.json build/fuzz/corpus-profile/
cp fuzz/corpus-server/* build/fuzz/corpus-server/
for target in IdentificationFuzz ProfileFuzz ReplyFuzz DescriptionFuzz ServerInputFuzz OnlineReplyFuzz; do
    corpus=build/fuzz/corpus-identification
    [ "$target" = ProfileFuzz ] && corpus=build/fuzz/corpus-profile
    [ "$target" = ReplyFuzz ] && corpus=build/fuzz/corpus-reply
    [ "$target" = DescriptionFuzz ] && corpus=build/fuzz/corpus-description
    [ "$target" = ServerInputFuzz ] && corpus=build/fuzz/corpus-server
    [ "$target" = OnlineReplyFuzz ] && corpus=build/fuzz/corpus-online
    echo "== $target for ${seconds}s"
    "build/fuzz/fuzz/$target" -max_total_time="$seconds" -max_len=1200 -print_final_stats=1 "$corpus" 2>&1 | tail -4
done
