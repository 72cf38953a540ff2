#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up cost of the command-line tool beside a peer: CPU time (user + system) of
# `tavrel-cli identify NODE --record` and of dvd+rw-mediainfo (Debian package dvd+rw-tools) on the same
# emulated DVD writer (the fakesg SG_IO shim, 0 ms per command), on the same machine; prints both and
# the ratio (goal: at most 2x).
# Usage: bench-cli-peer.sh [TAVREL-CLI] [RUNS]   (default: build/ci's tavrel-cli, 200 runs)
set -euo pipefail
cd "$(dirname "$0")/.."
cli=$(realpath "${1:-build/ci/src/app/cli/tavrel-cli}")
runs=${2:-200}
fakesg=${TAVREL_FAKESG_DIR:-$PWD/../shared/fakesg}
profile=$fakesg/profiles/dvd+r-ricoh-r03.prof
command -v dvd+rw-mediainfo >/dev/null || { echo "dvd+rw-mediainfo is missing (apt-get install dvd+rw-tools)" >&2; exit 2; }
[ -x "$cli" ] || { echo "no tavrel-cli at $cli" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The shim, built into the temporary folder from its sources.
gcc -O2 -w -std=gnu11 -fPIC -U_FORTIFY_SOURCE -shared -o "$work/libfakesg.so" \
    "$fakesg/src/fakesg.c" "$fakesg/src/engine.c" "$fakesg/src/profile.c" -ldl -lpthread

python3 - "$work" "$profile" "$cli" "$runs" <<'PY'
import os, resource, subprocess, sys
work, profile, cli, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
env = dict(os.environ, LD_PRELOAD=work + "/libfakesg.so", FAKESG_PROFILE=profile, FAKESG_DEVICE="/dev/sr0",
           XDG_CONFIG_HOME=work + "/config", HOME=work)
for name in ("TAVREL_SIMULATE", "TAVREL_DEVICES", "TAVREL_SERVER"):
    env.pop(name, None)

def cpu_ms(args):
    """Mean CPU time (user + system) of one run, in ms, after warm-up runs."""
    for _ in range(5):
        subprocess.run(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    for _ in range(runs):
        subprocess.run(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    used = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return used * 1000.0 / runs

spawn = cpu_ms(["true"])
peer = cpu_ms(["dvd+rw-mediainfo", "/dev/sr0"])
ours = cpu_ms([cli, "identify", "/dev/sr0", "--record"])
loading = cpu_ms([cli, "--version"])
print("CPU time per run on the emulated DVD+R writer (%d runs each, 0 ms per command):" % runs)
print("  dvd+rw-mediainfo /dev/sr0              %6.2f ms" % peer)
print("  tavrel-cli identify /dev/sr0 --record  %6.2f ms" % ours)
print("  ratio %.2fx (goal: at most 2x)" % (ours / peer))
print("  of which loading the program and its libraries (tavrel-cli --version): %.2f ms; "
      "starting any process (true): %.2f ms" % (loading, spawn))
PY
