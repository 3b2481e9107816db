#!/usr/bin/env python3
"""quillory-eval --async keeps a server that a call made open and taking
clients: python3 connects to it once the call's result is printed, sends two
bytes and closes; the tool prints the connect, data and disconnect events
and ends with status 0 when its time is up.

    python3 eval_server_client.py PATH/TO/quillory-eval
"""

import json
import socket
import subprocess
import sys


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def events(text):
    """The printed events: (number, map) pairs."""
    lines = text.splitlines()
    return [(int(lines[i].split()[1]), json.loads(lines[i + 1]))
            for i in range(len(lines) - 1) if lines[i].startswith("async ")]


def main():
    port = free_port()
    tool = subprocess.Popen([sys.argv[1], "--async", "1.5", "network_create_server_raw(0, %d, 4)" % port],
                            stdout=subprocess.PIPE, text=True)
    try:
        first = tool.stdout.readline()
        if first != "0\n":
            sys.exit("the server was not made: %r" % first)
        with socket.create_connection(("127.0.0.1", port), timeout=10) as client:
            client.sendall(b"hi")
        rest = tool.stdout.read()
        status = tool.wait(timeout=30)
    finally:
        if tool.poll() is None:
            tool.kill()
    seen = events(rest)
    kinds = [(n, e.get("type"), e.get("port")) for n, e in seen]
    expected = [(68, 1, port), (68, 3, port), (68, 2, port)]
    if kinds != expected:
        sys.exit("events %r, expected %r in:\n%s" % (kinds, expected, rest))
    if seen[1][1].get("buffer_bytes") != "6869":
        sys.exit("the data event does not carry the bytes sent: %r" % (seen[1][1],))
    if status != 0:
        sys.exit("status %d: an open server is not pending work" % status)
    print("server events ok")


if __name__ == "__main__":
    main()
