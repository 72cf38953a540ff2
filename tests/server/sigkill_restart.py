#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""tavrel-server killed with SIGKILL and restarted on the same SQLite file, on 127.0.0.1 only and bounded in
requests: every submission answered PASS before the kill is there after the restart.
  1. 40 submissions one after another, each PASS; SIGKILL; restart: exactly 40 rows, one per disc.
  2. four clients sending at once, SIGKILL after about 60 PASS with requests still under way; restart: every
     PASS is stored once; sending every body again (as the program re-sends what got no answer) ends with
     exactly one row per body.
Usage: sigkill_restart.py TAVREL_SERVER SCRIPTS_FOLDER"""
import contextlib
import os
import shutil
import sqlite3
import sys
import tempfile
import threading

sys.path.insert(0, sys.argv[2])
import tavrel_media_client as media  # noqa: E402

SEQUENTIAL = 40
CLIENTS = 4
PER_CLIENT = 50
KILL_AFTER = 60
# Every request comes from 127.0.0.1: no limit on submissions per address.
UNLIMITED = ("--submissions-per-minute", "0")


def body(name: str, number: int) -> bytes:
    return media.post_body(media.record(name, media.guid(number), b"sigkill test", b""))


def stored(database: str):
    """Rows per UDI, read from the file itself while the restarted server has it open (independent of the
    pages' form and paging)."""
    with contextlib.closing(sqlite3.connect(database, timeout=30)) as connection:
        rows = connection.execute("SELECT udi, COUNT(*) FROM submissions GROUP BY udi").fetchall()
    return {bytes(udi).decode("latin-1"): count for udi, count in rows}


def check(condition: bool, text: str) -> bool:
    print(("ok: " if condition else "FAIL: ") + text)
    return condition


def sequential(binary: str, database: str) -> bool:
    server = media.Server(binary, database, UNLIMITED)
    replies = [media.submit(server.port, body("SEQ-%02d" % n, n)).strip() for n in range(SEQUENTIAL)]
    server.stop(kill=True)
    passed = replies.count("SUBMIT_STATUS=PASS")
    server = media.Server(binary, database, UNLIMITED)
    rows = stored(database)
    code = server.stop()
    return all([
        check(passed == SEQUENTIAL, "%d of %d sequential submissions answered PASS" % (passed, SEQUENTIAL)),
        check(rows == {"SEQ-%02d" % n: 1 for n in range(SEQUENTIAL)},
              "after SIGKILL and restart: %d rows for %d discs" % (sum(rows.values()), len(rows))),
        check(code == 0, "SIGTERM ends the restarted server with 0 (%d)" % code),
    ])


def under_load(binary: str, database: str) -> bool:
    server = media.Server(binary, database, UNLIMITED)
    passed = set()
    lock = threading.Lock()

    def client(number: int):
        for n in range(PER_CLIENT):
            udi = "LOAD-%d-%02d" % (number, n)
            reply = media.submit(server.port, body(udi, 1000 * (number + 1) + n), timeout=10)
            if reply.strip() == "SUBMIT_STATUS=PASS":
                with lock:
                    passed.add(udi)
            elif not reply:
                return  # the server is gone

    threads = [threading.Thread(target=client, args=(c,)) for c in range(CLIENTS)]
    for thread in threads:
        thread.start()
    media.wait_until(lambda: len(passed) >= KILL_AFTER, 30)
    server.stop(kill=True)
    for thread in threads:
        thread.join(timeout=30)
    answered = set(passed)

    server = media.Server(binary, database, UNLIMITED)
    after_restart = stored(database)
    missing = sorted(udi for udi in answered if after_restart.get(udi) != 1)
    everything = [(c, n) for c in range(CLIENTS) for n in range(PER_CLIENT)]
    resent = [media.submit(server.port, body("LOAD-%d-%02d" % (c, n), 1000 * (c + 1) + n)).strip()
              for c, n in everything]
    rows = stored(database)
    code = server.stop()
    load_rows = {udi: count for udi, count in rows.items() if udi.startswith("LOAD-")}
    return all([
        check(KILL_AFTER <= len(answered) < len(everything),
              "killed in the middle: %d of %d answered PASS before the kill" % (len(answered), len(everything))),
        check(not missing, "every PASS stored once after the restart (missing or doubled: %s)" % missing[:5]),
        check(resent.count("SUBMIT_STATUS=PASS") == len(everything), "every body sent again answered PASS"),
        check(len(load_rows) == len(everything) and set(load_rows.values()) == {1},
              "one row per body after sending again: %d rows for %d bodies" % (sum(load_rows.values()),
                                                                                  len(everything))),
        check(code == 0, "SIGTERM ends the restarted server with 0 (%d)" % code),
    ])


def main() -> int:
    binary = sys.argv[1]
    folder = tempfile.mkdtemp(prefix="tavrel-sigkill-")
    try:
        first = sequential(binary, os.path.join(folder, "sequential.sqlite"))
        second = under_load(binary, os.path.join(folder, "load.sqlite"))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return 0 if first and second else 1


if __name__ == "__main__":
    sys.exit(main())
