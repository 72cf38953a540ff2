#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Load checks of tavrel-server against 127.0.0.1, bounded in requests and time (used by bench-server.sh):
  parallel BINARY FOLDER      100 clients each submit 50 distinct discs; exactly 5,000 rows must be stored.
  kill-restart BINARY FOLDER  the same load, the server killed with SIGKILL in the middle and restarted: every
                              submission answered PASS must be there, and re-sending all 5,000 (the program
                              re-sends what got no answer) must end with exactly 5,000 rows.
  body FILE                   writes one submission body (for wrk)."""
import os
import sqlite3
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tavrel_media_client as media  # noqa: E402

CLIENTS = 100
DISCS_PER_CLIENT = 50
# All the load comes from 127.0.0.1: lift the per-address limits meant for the open internet.
LOAD_OPTIONS = ("--submissions-per-minute", "0", "--submissions-per-disc-per-minute", "0",
                "--max-connections-per-address", "1024")


def disc(client: int, n: int):
    udi = "BENCH-%03d-%02d" % (client, n)
    return udi, media.post_body(media.record(udi, media.guid(client * 1000 + n), b"load test", b""))


def run_clients(port: int, passed=None):
    """Every client sends its discs over one connection; returns the UDIs answered PASS (collected in passed,
    which other threads may watch)."""
    passed = set() if passed is None else passed
    lock = threading.Lock()

    def client(number: int):
        connection = None
        for n in range(DISCS_PER_CLIENT):
            udi, body = disc(number, n)
            connection = connection or media.http.client.HTTPConnection("127.0.0.1", port, timeout=30)
            reply = media.submit(port, body, connection=connection)
            if reply.strip() == "SUBMIT_STATUS=PASS":
                with lock:
                    passed.add(udi)
            elif not reply:
                connection.close()
                connection = None
        if connection:
            connection.close()

    threads = [threading.Thread(target=client, args=(c,)) for c in range(CLIENTS)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join(timeout=120)
    return passed


def stored(database: str):
    """Submissions per UDI, read from the SQLite file (the pages show 50 discs at a time)."""
    with sqlite3.connect(database) as connection:
        rows = connection.execute("SELECT udi, COUNT(*) FROM submissions GROUP BY udi").fetchall()
    return {bytes(udi).decode(): count for udi, count in rows}


def parallel(binary: str, folder: str) -> int:
    database = os.path.join(folder, "parallel.sqlite")
    server = media.Server(binary, database, LOAD_OPTIONS)
    start = time.monotonic()
    passed = run_clients(server.port)
    seconds = time.monotonic() - start
    rows = sum(stored(database).values())
    server.stop()
    total = CLIENTS * DISCS_PER_CLIENT
    ok = len(passed) == total and rows == total
    print("100 clients x 50 discs: %d PASS, %d rows stored in %.2f s (%.0f submissions/s through Python "
          "clients) - %s" % (len(passed), rows, seconds, total / seconds, "OK" if ok else "FAILED"))
    return 0 if ok else 1


def kill_restart(binary: str, folder: str) -> int:
    database = os.path.join(folder, "killed.sqlite")
    server = media.Server(binary, database, LOAD_OPTIONS)
    passed = set()
    load = threading.Thread(target=run_clients, args=(server.port, passed))
    load.start()
    # Kill once about a third of the load has been answered, with requests still under way.
    media.wait_until(lambda: len(passed) >= 1500, 60)
    server.stop(kill=True)
    load.join(timeout=180)
    passed = set(passed)
    server = media.Server(binary, database, LOAD_OPTIONS)
    after_restart = stored(database)
    missing = [udi for udi in passed if after_restart.get(udi, 0) != 1]
    resent = run_clients(server.port)
    rows = sum(stored(database).values())
    server.stop()
    total = CLIENTS * DISCS_PER_CLIENT
    ok = not missing and len(resent) == total and rows == total and len(passed) < total
    print("SIGKILL in the middle: %d answered PASS before the kill, %d of them missing after the restart; "
          "re-sending all %d: %d rows - %s" % (len(passed), len(missing), total, rows, "OK" if ok else "FAILED"))
    return 0 if ok else 1


def main() -> int:
    command = sys.argv[1]
    if command == "body":
        with open(sys.argv[2], "wb") as file:
            # TRANSACTION_ID NOT_AVAILABLE: every copy of this body is stored as a new row.
            file.write(media.post_body(media.record("BENCH-WRK-R02-002", "NOT_AVAILABLE", b"wrk", b"")))
        return 0
    return {"parallel": parallel, "kill-restart": kill_restart}[command](sys.argv[2], sys.argv[3])


if __name__ == "__main__":
    sys.exit(main())
