#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The contract of tavrel-cli with scripts, one table: arguments and environment -> exit code; standard
# output is one JSON document where asked, empty where the arguments are wrong or nothing was found; no
# escape codes with NO_COLOR or off a terminal (unless --color=always); status lines and messages go to
# standard error, whose last line names the cause of a failure.
import json
import os
import shutil
import pty
import subprocess
import sys
import tempfile

cli = sys.argv[1]
config = tempfile.mkdtemp(prefix="tavrel-contract-")
base = dict(os.environ, XDG_CONFIG_HOME=config, HOME=config)
for name in ("TAVREL_SIMULATE", "TAVREL_DEVICES", "NO_COLOR"):
    base.pop(name, None)

JSON, TEXT, EMPTY = "json", "text", "empty"
ESC = "\033["

# (arguments, extra environment, exit code, standard output, standard error not empty, on a terminal, escapes)
rows = [
    (["identify", "--simulate", "dvd+r"], {}, 0, TEXT, True, False, False),
    (["identify", "--simulate", "dvd+r", "--json"], {}, 0, JSON, True, False, False),
    (["identify", "--simulate", "dvd-rw", "--json", "--listing", "--paste"], {}, 0, JSON, True, False, False),
    (["identify", "--simulate", "blank-dvd+r-no-adip", "--json"], {}, 1, JSON, True, False, False),
    (["identify", "--simulate", "dvd-rom-reader", "--json"], {}, 2, JSON, True, False, False),
    (["identify", "--simulate", "no-such-profile", "--json"], {}, 64, EMPTY, True, False, False),
    (["identify", "--device", "/dev/tavrel-no-such-node", "--json"], {}, 2, JSON, True, False, False),
    (["identify", "--device", "/dev/null"], {}, 2, EMPTY, True, False, False),
    (["identify", "/dev/null"], {}, 2, EMPTY, True, False, False),
    (["identify", "--simulate", "empty-writer", "--json"], {}, 3, JSON, True, False, False),
    (["identify", "--simulate", "cd-in-writer", "--json"], {}, 4, JSON, True, False, False),
    (["identify", "--simulate", "dvd+r", "--drive", "3", "--json"], {}, 64, JSON, True, False, False),
    (["identify", "--json"], {"TAVREL_SIMULATE": "dvd-r"}, 0, JSON, True, False, False),
    (["identify", "--simulate", "dvd+r", "--record", "--json"], {}, 64, EMPTY, True, False, False),
    (["identify", "--simulate", "dvd+r", "--color=sometimes"], {}, 64, EMPTY, True, False, False),
    (["identify", "--simulate", "dvd+r", "--device", "/dev/sr0"], {}, 64, EMPTY, True, False, False),
    (["frobnicate"], {}, 64, EMPTY, True, False, False),
    ([], {}, 64, EMPTY, True, False, False),
    (["list", "--json", "--simulate", "dvd+r", "--simulate", "dvd-r"], {}, 0, JSON, True, False, False),
    (["list", "--json", "--simulate", "dvd-rom-reader"], {}, 2, JSON, True, False, False),
    (["capture", "-", "--simulate", "dvd-r"], {}, 0, JSON, True, False, False),
    (["identify", "--simulate", "dvd+r", "--quiet"], {}, 0, TEXT, False, False, False),
    (["--help"], {}, 0, TEXT, False, False, False),
    (["identify", "--help"], {}, 0, TEXT, False, False, False),
    (["--version"], {}, 0, TEXT, False, False, False),
    (["-V"], {}, 0, TEXT, False, False, False),
    # Colour: a terminal gets escape codes unless NO_COLOR or --color=never; --color=always anywhere.
    (["identify", "--simulate", "cd-in-writer"], {}, 4, EMPTY, True, True, True),
    (["identify", "--simulate", "cd-in-writer"], {"NO_COLOR": "1"}, 4, EMPTY, True, True, False),
    (["identify", "--simulate", "cd-in-writer"], {"NO_COLOR": ""}, 4, EMPTY, True, True, True),
    (["identify", "--simulate", "cd-in-writer", "--color=never"], {}, 4, EMPTY, True, True, False),
    (["identify", "--simulate", "cd-in-writer"], {}, 4, EMPTY, True, False, False),
    (["identify", "--simulate", "cd-in-writer", "--color=always"], {"NO_COLOR": "1"}, 4, EMPTY, True, False, True),
    (["list", "--simulate", "dvd+r", "--color=auto"], {"NO_COLOR": "1"}, 0, TEXT, True, True, False),
]

# The last line on stderr of a failure names its cause (exit code -> words the line holds).
CAUSES = {
    "identify --device /dev/null": "/dev/null is not usable: INQUIRY failed: Inappropriate ioctl for device",
    "identify /dev/null": "/dev/null is not usable: INQUIRY failed: Inappropriate ioctl for device",
    "identify --device /dev/tavrel-no-such-node --json": "/dev/tavrel-no-such-node cannot be opened: there is no such node",
    "identify --simulate empty-writer --json": "there is no disc in the writer",
    "identify --simulate no-such-profile --json": "the shipped profiles are: ",
}


def run(args, environment, terminal):
    if not terminal:
        result = subprocess.run([cli, *args], capture_output=True, env=environment, timeout=60)
        return result.returncode, result.stdout.decode("utf-8", "replace"), result.stderr.decode("utf-8", "replace")
    # The status lines, which carry the colours, go to stderr: that is the terminal here.
    leader, follower = pty.openpty()
    process = subprocess.Popen([cli, *args], stdout=subprocess.PIPE, stderr=follower, env=environment)
    os.close(follower)
    chunks = []
    while True:
        try:
            chunk = os.read(leader, 65536)
        except OSError:  # the terminal closes when the program ends
            break
        if not chunk:
            break
        chunks.append(chunk)
    os.close(leader)
    out = process.stdout.read()
    process.wait(timeout=60)
    return process.returncode, out.decode("utf-8", "replace"), b"".join(chunks).decode("utf-8", "replace")


failures = []
for args, extra, code, out_kind, err_expected, terminal, escapes in rows:
    name = " ".join(args) + "".join(f" [{k}={v}]" for k, v in extra.items()) + (" [terminal]" if terminal else "")
    exit_code, out, err = run(args, dict(base, **extra), terminal)
    if exit_code != code:
        failures.append(f"{name}: exit {exit_code}, expected {code}; stderr: {err.strip()[:200]}")
    if out_kind == JSON:
        try:
            document = json.loads(out)
            if isinstance(document, dict) and "exit_code" in document and document["exit_code"] != exit_code:
                failures.append(f"{name}: the document's exit_code differs from the program's")
        except ValueError as error:
            failures.append(f"{name}: stdout is not one JSON document ({error})")
    elif out_kind == EMPTY and out:
        failures.append(f"{name}: stdout should be empty, holds {out[:80]!r}")
    elif out_kind == TEXT and not out:
        failures.append(f"{name}: stdout is empty")
    if err_expected and not err:
        failures.append(f"{name}: nothing on stderr")
    if not err_expected and err:
        failures.append(f"{name}: unexpected stderr {err[:120]!r}")
    if (ESC in err) != escapes:
        failures.append(f"{name}: escape codes on stderr: {ESC in err}, expected {escapes}")
    if ESC in out:
        failures.append(f"{name}: escape codes on stdout")
    if name in CAUSES:
        last = err.rstrip("\n").split("\n")[-1].replace("\r", "")
        if not last.startswith("tavrel-cli: ") or CAUSES[name] not in last:
            failures.append(f"{name}: the last stderr line does not name the cause: {last!r}")
        if err.count(CAUSES[name]) != 1:
            failures.append(f"{name}: the cause appears {err.count(CAUSES[name])} times on stderr")

shutil.rmtree(config, ignore_errors=True)
for failure in failures:
    print(failure)
print(f"{len(rows)} rows checked, {len(failures)} failures")
sys.exit(1 if failures else 0)
