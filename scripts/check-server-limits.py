#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Hostile clients against tavrel-server on loopback, bounded in connections, bytes and time; prints figures and
exits 1 when a bound does not hold:
  - while 200 connections send their headers one byte a second and 500 kept-alive connections sit idle (spread
    over loopback addresses 127.0.1.x, within the per-address limit), a normal GET and a submission from
    127.0.0.1 are answered within 1 s; the slow connections are closed about 10 s after their first byte;
  - 8 clients at once sending a 100 MB request line, and one sending 1,000,000 headers, are refused (414, 431)
    early, the server's peak RSS staying under 100 MB;
  - with 10,000 submissions to one UDI (400 of them with 60 KB remarks), its page stays under 200 KB and 32
    parallel GETs of it keep the server's peak RSS under 100 MB.
Usage: scripts/check-server-limits.py [tavrel-server binary]"""
import os
import resource
import sqlite3
import socket
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tavrel_media_client as media  # noqa: E402

SLOW = 200
IDLE = 500
PER_ADDRESS = 25  # under the server's default of 32 connections from one address
FAILURES = []


def check(ok: bool, text: str):
    print(("  ok    " if ok else "  FAIL  ") + text)
    if not ok:
        FAILURES.append(text)


def connect(port: int, number: int) -> socket.socket:
    """A connection from 127.0.1.N, N chosen so that no address has more than PER_ADDRESS."""
    sock = socket.socket()
    sock.bind(("127.0.1.%d" % (1 + number // PER_ADDRESS), 0))
    sock.settimeout(5)
    sock.connect(("127.0.0.1", port))
    return sock


def peak_rss_mb(pid: int) -> float:
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return -1


def timed(action):
    start = time.monotonic()
    result = action()
    return result, time.monotonic() - start


def slow_and_idle(port: int):
    idle, slow = [], []
    for n in range(IDLE):
        sock = connect(port, n)
        sock.sendall(b"GET /downloads/orvaneserverinfo.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
        sock.recv(4096)  # the answer; the connection stays open, idle
        idle.append(sock)
    for n in range(SLOW):
        sock = connect(port, IDLE + n)
        sock.sendall(b"GET /scriptname.php HTTP/1.1\r\n")
        slow.append(sock)
    opened = time.monotonic()
    stop = threading.Event()

    def drip():  # one header byte a second on every slow connection
        while not stop.wait(1.0):
            for sock in slow:
                try:
                    sock.send(b"X")
                except OSError:
                    pass

    dripper = threading.Thread(target=drip)
    dripper.start()
    time.sleep(1.5)
    page, page_time = timed(lambda: media.get(port, "/scriptname.php"))
    body = media.post_body(media.record("LIMITS-R02-002", media.guid(1), b"under load", b""))
    reply, submit_time = timed(lambda: media.submit(port, body, timeout=5))
    check(b"Media database" in page and page_time < 1.0,
          "GET /scriptname.php with %d slow-header and %d idle connections open: %.3f s" % (SLOW, IDLE, page_time))
    check(reply.strip() == "SUBMIT_STATUS=PASS" and submit_time < 1.0,
          "a submission at the same time: %s in %.3f s" % (reply.strip() or "no answer", submit_time))
    # The slow ones end about 10 s (the request time) after their first byte, the idle ones after 5 s idle.
    closed_at = []
    for sock in slow:
        sock.settimeout(max(0.1, opened + 14 - time.monotonic()))
        try:
            while sock.recv(4096):
                pass
        except OSError:
            pass
        closed_at.append(time.monotonic() - opened)
    stop.set()
    dripper.join()
    check(max(closed_at) < 13, "slow-header connections closed by the server after %.1f-%.1f s" %
          (min(closed_at), max(closed_at)))
    for sock in slow + idle:
        sock.close()


def send_until_refused(port: int, head: bytes, filler: bytes, total: int, results: list):
    """Sends head, then filler until total bytes went out or the server answered and closed; records the
    status line and the bytes sent."""
    sock = socket.socket()
    sock.settimeout(10)
    sock.connect(("127.0.0.1", port))
    sent = 0
    reply = b""
    try:
        sock.sendall(head)
        sent = len(head)
        while sent < total:
            sock.sendall(filler)
            sent += len(filler)
    except OSError:
        pass
    try:
        while True:
            data = sock.recv(4096)
            if not data:
                break
            reply += data
    except OSError:
        pass
    sock.close()
    results.append((reply.split(b"\r\n", 1)[0].decode("ascii", "replace"), sent))


def huge_requests(port: int, pid: int):
    results = []
    threads = [threading.Thread(target=send_until_refused,
                                args=(port, b"GET /", b"a" * 65536, 100 * 1024 * 1024, results)) for _ in range(8)]
    start = time.monotonic()
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join(timeout=60)
    seconds = time.monotonic() - start
    statuses = sorted({status for status, _ in results})
    sent = max(sent for _, sent in results) / 1e6
    check(all(status.startswith("HTTP/1.1 414") for status, _ in results) and len(results) == 8,
          "8 x 100 MB request line: %s after at most %.1f MB sent, %.2f s" % (statuses, sent, seconds))
    results = []
    send_until_refused(port, b"GET / HTTP/1.1\r\n", b"X-A: b\r\n" * 8192, 8 * 1000000, results)
    check(results[0][0].startswith("HTTP/1.1 431"),
          "1,000,000 headers: %s after %.1f MB sent" % (results[0][0], results[0][1] / 1e6))
    rss = peak_rss_mb(pid)
    check(0 < rss < 100, "server peak RSS %.1f MB (limit 100)" % rss)


def fill(database: str):
    """10,000 submissions to one UDI written straight into the SQLite file (the server made its tables)."""
    rows = []
    for n in range(10000):
        remark = b"<" * 60000 if n % 25 == 0 else b"remark %d" % n
        lines = media.record("FLOOD-R02-002", media.guid(n), remark, b"")
        rows.append((media.guid(n), 1797132300 + n, b"FLOOD-R02-002", b"DVD+R", b"RICOHJPN", b"R02", "GOOD_RATING",
                     b"\n".join(lines)))
    with sqlite3.connect(database) as connection:
        connection.executemany("INSERT INTO submissions (transaction_id, received_at, udi, disc_type, "
                               "manufacturer_id, media_type_id, rating, record) VALUES (?, ?, ?, ?, ?, ?, ?, ?)", rows)


def big_disc(binary: str, database: str):
    media.Server(binary, database).stop()  # creates the tables
    fill(database)
    server = media.Server(binary, database)
    try:
        sizes = []
        path = "/scriptname.php?UDI=FLOOD%2DR02%2D002"

        def fetch(suffix):
            sizes.append(len(media.get(server.port, path + suffix)))

        threads = [threading.Thread(target=fetch, args=(["", "&format=json", "&page=2", "&page=200"][n % 4],))
                   for n in range(32)]
        start = time.monotonic()
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join(timeout=60)
        seconds = time.monotonic() - start
        check(len(sizes) == 32 and max(sizes) < 200 * 1024,
              "10,000 submissions to one UDI: 32 parallel GETs in %.2f s, pages of %.0f-%.0f KB (limit 200)" %
              (seconds, min(sizes) / 1024, max(sizes) / 1024))
        rss = peak_rss_mb(server.process.pid)
        check(0 < rss < 100, "server peak RSS %.1f MB (limit 100)" % rss)
    finally:
        server.stop()


def main() -> int:
    binary = sys.argv[1] if len(sys.argv) > 1 else media.default_binary()
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 4096), hard))
    with tempfile.TemporaryDirectory(prefix="tavrel-limits.") as folder:
        server = media.Server(binary, os.path.join(folder, "limits.sqlite"))
        try:
            print("== tavrel-server under hostile clients (loopback, port %d)" % server.port)
            slow_and_idle(server.port)
            huge_requests(server.port, server.process.pid)
        finally:
            server.stop()
        big_disc(binary, os.path.join(folder, "big-disc.sqlite"))
    print("check-server-limits: %s" % ("FAILED: " + "; ".join(FAILURES) if FAILURES else "all bounds hold"))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
