# SPDX-License-Identifier: GPL-3.0-or-later
"""The Python client of the protocol (scripts/tavrel_media_client.py) builds the golden post body byte for
byte, as the program does (tests/protocol/PostBodyTest.cpp reads the same two files)."""
import pathlib
import sys

root = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(root / "scripts"))
import tavrel_media_client as media  # noqa: E402

data = root / "tests" / "data" / "post-body"
lines = (data / "record.txt").read_bytes().split(b"\r\n")[:-1]
golden = (data / "body.golden").read_bytes()
body = media.post_body(lines)
if body != golden:
    print("post body differs from the golden one:\n  built  %r\n  golden %r" % (body, golden), file=sys.stderr)
    sys.exit(1)
print("post body matches the golden one (%d bytes)" % len(body))
