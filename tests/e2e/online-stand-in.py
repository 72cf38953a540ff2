#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# A stand-in for the online services on 127.0.0.1 for end-to-end runs: the version check's addresses answer
# CURRENTVERSION=3.2, the submission script SUBMIT_STATUS=PASS. Prints its port, serves until killed.
import http.server
import sys


class Handler(http.server.BaseHTTPRequestHandler):
    def reply(self, body):
        data = body.encode("ascii")
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        self.reply("CURRENTVERSION=3.2\r\n")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.rfile.read(min(length, 1 << 20))
        self.reply("SUBMIT_STATUS=PASS\r\n" if "redirect_post_fast" in self.path else "ERROR=UNKNOWN\r\n")

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
sys.stdout.close()
server.serve_forever()
