#!/usr/bin/env python3
"""An HTTP server on 127.0.0.1 for the HTTP tests.

Prints "PORT <n>" once it listens, then records every request it gets as one
JSON line in the log file: {"method", "path", "headers": [[name, value]...],
"body" (hex)}. Routes:
  /text            "hello world" with a repeated header and one without ": "
  /echo            the request body back
  /redirect/<n>    302 to /redirect/<n-1>; /redirect/0 answers "landed"
  /chunked         a chunked reply
  /missing         404 with a body
  /empty           200 with no body
  /large/<n>       n bytes (i % 251 + 1), no announced length
  /sized/<n>       n bytes "s", announced
  /hold            waits for a line "release" on standard input
  /stall           announces 100 bytes, sends 10, then waits for "release"
  /silent          answers nothing until "release"
  /huge            announces 5000000000 bytes, sends 10 and closes
  /endless         a chunked reply that never ends (64 KiB chunks)
  /trickle         announces 1000 bytes and sends two a second until "release"
  /cut             announces 1000 bytes, sends 10 and closes
  /chunkcut        a chunked reply that closes inside its second chunk
  /part/<n>        announces n + 10 bytes, sends n, waits for "release", closes
With --tls CERT KEY it speaks HTTPS.
"""
import json
import socketserver
import ssl
import sys
import threading
from http.server import BaseHTTPRequestHandler, HTTPServer

LOG_LOCK = threading.Lock()
RELEASED = threading.Event()
ACTIVE = [0, 0]  # in flight now, most at once


class Server(socketserver.ThreadingMixIn, HTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    # Room for every connection a test opens at once: past the backlog a
    # connect waits a second for its retry, which a short time limit
    # does not allow.
    request_queue_size = 64


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self, body):
        entry = {
            "method": self.command,
            "path": self.path,
            "headers": [[k, v] for k, v in self.headers.items()],
            "body": body.hex(),
        }
        with LOG_LOCK:
            entry["active"] = ACTIVE[0]
            entry["most"] = ACTIVE[1]
            LOG.write(json.dumps(entry) + "\n")
            LOG.flush()

    def reply(self, status, body, headers=(), length=True):
        self.send_response(status)
        for k, v in headers:
            self.send_header(k, v)
        if length:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def start(self, name, value):
        """A 200 reply's status line and its one header."""
        self.send_response(200)
        self.send_header(name, value)
        self.end_headers()

    def handle_any(self):
        n = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(n) if n > 0 else b""
        with LOG_LOCK:
            ACTIVE[0] += 1
            ACTIVE[1] = max(ACTIVE[1], ACTIVE[0])
        try:
            self.record(body)
            self.route(body)
        finally:
            with LOG_LOCK:
                ACTIVE[0] -= 1

    def route(self, body):
        p = self.path
        if p == "/text":
            self.send_response(200)
            self.send_header("X-Repeat", "first")
            self.send_header("X-Repeat", "second")
            self._headers_buffer.append(b"X-NoSpace:value\r\n")
            self.send_header("Content-Length", "11")
            self.end_headers()
            self.wfile.write(b"hello world")
        elif p == "/echo":
            self.reply(200, body)
        elif p.startswith("/redirect/"):
            n = int(p.rsplit("/", 1)[1])
            if n == 0:
                self.reply(200, b"landed", [("X-Final", "yes")])
            else:
                self.reply(302, b"", [("Location", "/redirect/%d" % (n - 1)), ("X-Hop", str(n))])
        elif p == "/chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for part in (b"chun", b"ked ", b"reply"):
                self.wfile.write(b"%x\r\n%s\r\n" % (len(part), part))
                self.wfile.flush()
            self.wfile.write(b"0\r\n\r\n")
        elif p == "/missing":
            self.reply(404, b"not here")
        elif p == "/empty":
            self.reply(200, b"")
        elif p.startswith("/large/"):
            n = int(p.rsplit("/", 1)[1])
            data = bytes(i % 251 + 1 for i in range(n))
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(data)
            self.close_connection = True
        elif p.startswith("/sized/"):
            n = int(p.rsplit("/", 1)[1])
            self.reply(200, b"s" * n)
        elif p == "/hold":
            RELEASED.wait(120)
            self.reply(200, b"held")
        elif p == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.wfile.flush()
            RELEASED.wait(120)
        elif p == "/silent":
            RELEASED.wait(120)
        elif p in ("/huge", "/cut"):
            self.start("Content-Length", "5000000000" if p == "/huge" else "1000")
            self.wfile.write(b"0123456789")
            self.close_connection = True
        elif p == "/endless":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            chunk = b"%x\r\n%s\r\n" % (65536, b"e" * 65536)
            try:
                while True:
                    self.wfile.write(chunk)
            except OSError:  # the client gave up
                self.close_connection = True
        elif p == "/trickle":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            try:
                while not RELEASED.wait(0.5):
                    self.wfile.write(b"t")
                    self.wfile.flush()
            except OSError:
                pass
            self.close_connection = True
        elif p == "/chunkcut":
            self.start("Transfer-Encoding", "chunked")
            self.wfile.write(b"4\r\nchun\r\na\r\n01234")
            self.close_connection = True
        elif p.startswith("/part/"):
            n = int(p.rsplit("/", 1)[1])
            self.start("Content-Length", str(n + 10))
            self.wfile.write(b"p" * n)
            self.wfile.flush()
            RELEASED.wait(120)
            self.close_connection = True
        else:
            self.reply(400, b"unknown route")

    do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = handle_any


def main():
    global LOG
    args = sys.argv[1:]
    LOG = open(args[0], "a")
    server = Server(("127.0.0.1", 0), Handler)
    if len(args) >= 4 and args[1] == "--tls":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args[2], args[3])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)
    for line in sys.stdin:
        if line.strip() == "release":
            RELEASED.set()
    server.shutdown()


if __name__ == "__main__":
    main()
