#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A stand-in media-database server on 127.0.0.1 for screenshots and demonstrations: answers the version
check, accepts every submission with PASS and lists a made-up execution log. Prints its base address
(for TAVREL_SERVER) on the first line, then serves until killed."""
import http.server
import sys


def exec_log():
    lines = []
    for i in range(40):
        day, month = i % 28 + 1, i % 12 + 1
        lines.append(f"[{day:02d}-{month:02d}] exec {(i * 37) % 500 + 20}")
    return "\r\n".join(lines) + "\r\n"


class Handler(http.server.BaseHTTPRequestHandler):
    def reply(self, body):
        data = body.encode("latin-1")
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        if self.path.startswith("/my_php/show_logfiles.php"):
            self.reply(exec_log())
        else:
            self.reply("CURRENTVERSION=3.2\r\n")

    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", "0")))
        self.reply("SUBMIT_STATUS=PASS\r\n")

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
server.serve_forever()
