#!/usr/bin/env bash
# Configures and builds one flavour of Tavrel: dev (default), asan (address + undefined behaviour
# sanitizers, core targets only) or ci (warnings are errors).
set -euo pipefail
cd "$(dirname "$0")/.."
flavour="${1:-dev}"
case "$flavour" in
    dev)  opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
    ci)   opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREL_WERROR=ON) ;;
    asan) opts=(-DCMAKE_BUILD_TYPE=Debug -DTAVREL_WERROR=ON -DTAVREL_SANITIZE=ON -DTAVREL_BUILD_GUI=OFF) ;;
    *) echo "unknown build flavour: $flavour" >&2; exit 64 ;;
esac
cmake -S . -B "build/$flavour" -G Ninja "${opts[@]}" >/dev/null
cmake --build "build/$flavour" -j2
