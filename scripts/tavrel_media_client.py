"""Client side of the media-database protocol for the server's scripts (browser check, benchmark): builds
identification records and their POST bodies the way the program does, and starts and stops tavrel-server."""
import http.client
import os
import re
import signal
import subprocess
import time
import zlib


def url_encode(data: bytes) -> str:
    """A-Z, a-z, 0-9 copied, a space as "+", every other byte as %HH (upper case)."""
    out = []
    for byte in data:
        char = chr(byte)
        if char.isascii() and char.isalnum():
            out.append(char)
        elif char == " ":
            out.append("+")
        else:
            out.append("%%%02X" % byte)
    return "".join(out)


def url_encode_pair(line: bytes) -> str:
    key, _, value = line.partition(b"=")
    return url_encode(key) + "=" + url_encode(value)


def post_body(lines) -> bytes:
    """DATA_BLOCK (the pairs, encoded once more) and CHECKSUM ("%8X" of the block's CRC-32, blanks as "+")."""
    block = "&".join(url_encode_pair(line) for line in lines).encode()
    checksum = "%8X" % zlib.crc32(block)
    return ("DATA%5FBLOCK=" + url_encode(block) + "&CHECKSUM=" + url_encode(checksum.encode())).encode()


def record(udi: str, transaction: str, remark1: bytes = b"", remark2: bytes = b"", rating: str = "GOOD_RATING"):
    """A DVD+R identification record with the submission lines."""
    return [
        b"TEMPLATE_VERSION=001", b"TAVREL_VER=3.2B2",
        b"ANONYMOUS_USER_ID={0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9}", b"TRANSACTION_ID=" + transaction.encode(),
        b"DRIVE_VENDOR_ID=PIONEER", b"DRIVE_PRODUCT_ID=DVD-RW  DVR-107D", b"DRIVE_FW=1.10",
        b"DRIVE_WRITE_PLUS_R=1", b"DRIVE_WRITE_PLUS_RW=1", b"DRIVE_WRITE_MINUS_R_RW=1",
        b"RETRIEVAL_METHOD=ADIP_0x11_M1", b"MEDIA_CODE_COUNT=16",
    ] + [b"MEDIA_CODE_%02d=%04x : 00 00 01 52 49 43 4f 48  4a 50 4e 52 30 32 02 00   ...RICOHJPNR02.." % (n + 1, n * 16)
         for n in range(16)] + [
        b"BLANK_DISC_CAPACITY=2295104", b"DISC_TYPE=DVD+R", b"MANUFACTURER_ID=RICOHJPN", b"MEDIA_TYPE_ID=R02",
        b"PRODUCT_REV=002", b"DISC_APP_CODE=General Purpose", b"DISC_REC_SPEED_01=2.4", b"DISC_REC_SPEED_02=8",
        b"DISC_REC_SPEED_COUNT=2", b"UNIQUE_DISC_ID=" + udi.encode(), b"DRIVE_SPEED_DESC_01=2.4x",
        b"DRIVE_SPEED_DESC_02=8x", b"DRIVE_SPEED_DESC_COUNT=2", b"EXTRA_INFO_COUNT=2",
        b"EXTRA_INFO_01=" + remark1, b"EXTRA_INFO_02=" + remark2, b"USER_RATING=" + rating.encode(),
    ]


def guid(number: int) -> str:
    return "{%08X-0000-4000-8000-%012X}" % (number & 0xFFFFFFFF, number >> 32)


def submit(port: int, body: bytes, timeout: float = 10.0, connection=None) -> str:
    """POSTs a body to the submission script; returns the reply text ("" when no reply came)."""
    own = connection is None
    connection = connection or http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    try:
        connection.request("POST", "/my_php/redirect_post_fast.php", body,
                           {"Content-Type": "application/x-www-form-urlencoded"})
        return connection.getresponse().read().decode("ascii", "replace")
    except OSError:
        return ""
    finally:
        if own:
            connection.close()


def get(port: int, path: str) -> bytes:
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    try:
        connection.request("GET", path)
        return connection.getresponse().read()
    finally:
        connection.close()


class Server:
    """tavrel-server on a free loopback port with the given SQLite file."""

    def __init__(self, binary: str, database: str, extra=()):
        self.log = open(database + ".log", "ab")
        self.process = subprocess.Popen([binary, "--listen", "127.0.0.1:0", "--database", database, *extra],
                                        stderr=subprocess.PIPE, stdout=subprocess.DEVNULL)
        line = self.process.stderr.readline().decode()
        found = re.search(r":(\d+)/", line)
        if not found:
            raise RuntimeError("tavrel-server did not start: " + line)
        self.port = int(found.group(1))
        # Keep draining stderr into the log so the server never blocks on a full pipe.
        self.drain = subprocess.Popen(["cat"], stdin=self.process.stderr, stdout=self.log)

    def stop(self, kill: bool = False) -> int:
        self.process.send_signal(signal.SIGKILL if kill else signal.SIGTERM)
        code = self.process.wait(timeout=30)
        self.drain.wait(timeout=30)
        self.log.close()
        return code


def wait_until(check, seconds: float = 10.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if check():
            return True
        time.sleep(0.05)
    return False


def default_binary() -> str:
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.join(here, "..", "build", "ci", "src", "server", "tavrel-server")
