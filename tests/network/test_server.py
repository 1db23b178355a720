#!/usr/bin/env python3
"""The network tests' HTTP server, on 127.0.0.1 only.

Usage: test_server.py ROOT. Prints "PORT <n>" once it listens, then serves until its standard
input closes (the test ends) or after five minutes at most. Routes, NAME a file under ROOT:
  /files/NAME    the file whole, with its length
  /slow/NAME     the file in four pieces 0.2 s apart, with its length
  /unknown/NAME  the file in two pieces 0.2 s apart, without a length
  /cut/NAME      the length of the whole file, then half of it, then the connection closes
  /stall/NAME    the length and the first byte, then nothing for ten seconds
  /empty         200 with an empty body
  anything else  404
"""
import http.server
import os
import sys
import threading
import time

ROOT = os.path.realpath(sys.argv[1])
LIFETIME_SECONDS = 300


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def read(self, name):
        path = os.path.realpath(os.path.join(ROOT, name))
        if not path.startswith(ROOT + os.sep) or not os.path.isfile(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def start(self, length):
        self.send_response(200)
        self.send_header("Content-Type", "application/zip")
        if length is None:
            self.send_header("Connection", "close")
        else:
            self.send_header("Content-Length", str(length))
        self.end_headers()

    def pieces(self, data, count, pause):
        step = max(1, (len(data) + count - 1) // count)
        for start in range(0, len(data), step):
            self.wfile.write(data[start:start + step])
            self.wfile.flush()
            time.sleep(pause)

    def do_GET(self):
        # Clients that give up (cancelled, stalled) close their end: not the server's failure.
        try:
            self.answer()
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    def answer(self):
        route, _, name = self.path.lstrip("/").partition("/")
        if route == "empty":
            self.start(0)
            return
        data = self.read(name) if name else None
        if data is None or route not in ("files", "slow", "unknown", "cut", "stall"):
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if route == "files":
            self.start(len(data))
            self.wfile.write(data)
        elif route == "slow":
            self.start(len(data))
            self.pieces(data, 4, 0.2)
        elif route == "unknown":
            self.start(None)
            self.pieces(data, 2, 0.2)
            self.close_connection = True
        elif route == "cut":
            self.start(len(data))
            self.wfile.write(data[: len(data) // 2])
            self.wfile.flush()
            self.close_connection = True
        elif route == "stall":
            self.start(len(data))
            self.wfile.write(data[:1])
            self.wfile.flush()
            time.sleep(10)
            self.close_connection = True


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print("PORT", server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    deadline = time.monotonic() + LIFETIME_SECONDS

    def watch_stdin():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=watch_stdin, daemon=True).start()
    while time.monotonic() < deadline:
        time.sleep(0.5)
    os._exit(0)


if __name__ == "__main__":
    main()
