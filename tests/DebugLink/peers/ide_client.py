#!/usr/bin/env python3
"""An IDE of our own for the debugger link, against a bytecode game started
with -debuggerlink 127.0.0.1:PORT -debuggerwait, in a window (the frame loop runs
only with one, so the test needs a display). It hears the announcement,
handshakes, reads the game information, sets a breakpoint on the room's
creation code (the game then starts and stops there), reads where it stopped,
continues, pauses, reads the status until the game's
show_debug_message line and captured text are there, reads the paused state,
continues, quits, disconnects, and checks that the port closes. The packet
layouts are written here from the protocol, not from the runner's code.

usage: ide_client.py RUNNER GAME_FILE
Exit status 0 when every check holds; the failing check is printed."""
import socket
import struct
import subprocess
import sys
import time

MAGIC = 0xBE11C0DE
LIMIT = 30.0  # seconds: a bound for a broken run, never reached by a passing one


def fail(text):
    print("FAIL: " + text)
    sys.exit(1)


def free_port():
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def recv_exactly(sock, n):
    data = b""
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            fail("the runner closed the connection")
        data += chunk
    return data


def command(sock, cmd, payload=b""):
    sock.sendall(struct.pack("<IIII", MAGIC, 44, 16 + len(payload), cmd) + payload)


def reply(sock, expected_command):
    head = recv_exactly(sock, 8)
    magic, length = struct.unpack("<II", head)
    if magic != MAGIC:
        fail("reply magic %08x" % magic)
    body = recv_exactly(sock, length - 8)
    (cmd,) = struct.unpack_from("<I", body, 0)
    if cmd != expected_command:
        fail("reply to %d answers %d" % (expected_command, cmd))
    return body[4:]


class Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def take(self, fmt):
        v = struct.unpack_from("<" + fmt, self.data, self.at)
        self.at += struct.calcsize("<" + fmt)
        return v[0] if len(v) == 1 else v

    def text(self):
        n = self.take("I")
        s = self.data[self.at:self.at + n]
        self.at += n
        if not s.endswith(b"\0"):
            fail("text without its NUL")
        return s[:-1].decode("utf-8", "replace")


def read_creation_code(info):
    """Walks the game information past objects, scripts and functions to the
    first room's creation code address."""
    if info.take("I") != 0x4F424A5F:
        fail("no object table")
    for _ in range(info.take("I")):
        for _ in range(6):
            info.take("I")
        info.text()
        for _ in range(15):
            for _ in range(info.take("I")):
                info.take("I")
                info.take("I")
                info.take("Q")
                info.text()
    if info.take("I") != 0x53435254:
        fail("no script table")
    for _ in range(info.take("I")):
        if info.take("I") != 0xFFFFFFFF:
            info.take("Q")
            info.take("Q")
        info.text()
    if info.take("I") != 0x46554E43:
        fail("no function table")
    for _ in range(info.take("I")):
        info.text()
    for _ in range(info.take("I")):
        info.take("i")
        info.text()
    if info.take("I") != 0x43434F44:
        fail("no room table")
    if info.take("I") < 1:
        fail("no room")
    info.text()
    if info.take("I") == 0xFFFFFFFF:
        fail("the room has no creation code")
    return info.take("Q")


def status(sock, sequence):
    """Request 1 for game data of major version 2: the lines and the capture."""
    command(sock, 1, struct.pack("<Ii", sequence, 0))
    r = Reader(reply(sock, 1))
    paused, seq = r.take("I"), r.take("I")
    if seq != sequence:
        fail("status echoes %d for %d" % (seq, sequence))
    samples = r.take("I")
    for _ in range(samples):
        r.take("f")
    r.take("i")  # fps
    r.take("I")  # memory in use
    r.take("Q")  # free pooled bytes
    lines = []
    for _ in range(r.take("H")):
        kind = r.take("H")
        lines.append((kind, r.text()))
    return paused, lines, r.text()


def main():
    runner, game = sys.argv[1], sys.argv[2]
    port = free_port()
    ping = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    ping.bind(("127.0.0.1", port))
    ping.settimeout(LIMIT)
    game_process = subprocess.Popen([runner, "-game", game, "-debuggerlink", "127.0.0.1:%d" % port,
                                     "-debuggerwait"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    try:
        datagram, _ = ping.recvfrom(64)
        if datagram != struct.pack("<III", 0xDEADC0DE, 12, 8) + b"CRS:Ping":
            fail("announcement %r" % datagram)
        ide = socket.create_connection(("127.0.0.1", port), timeout=LIMIT)
        ide.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        if recv_exactly(ide, 18) != b"CV:Quarto-Connect\0":
            fail("no handshake offer")
        ide.sendall(struct.pack("<IIII", 0xCAFEBABE, 0xDEAFBEAD, 16, 0))
        if struct.unpack("<III", recv_exactly(ide, 12)) != (0xF00DBEEB, 0xDEADB00B, 12):
            fail("no handshake confirmation")
        # The game waits for the breakpoint list: the game information comes first.
        command(ide, 2)
        info = Reader(reply(ide, 2))
        if (info.take("I"), info.take("I"), info.take("I")) != (0x5645525F, 15, 0):
            fail("game information header")
        if info.take("I") != 0x434F4445:
            fail("no code table")
        names = []
        for _ in range(info.take("I")):
            info.take("I")
            names.append(info.text())
        if "rmFirst_Create" not in names:
            fail("code names %r" % names)
        creation = read_creation_code(info)

        # A breakpoint on the room's creation code: the game starts and stops there.
        command(ide, 9, struct.pack("<IQII", 1, creation, 1, 0))
        deadline = time.monotonic() + LIMIT
        while status(ide, 6)[0] != 1:
            if time.monotonic() > deadline:
                fail("the breakpoint was not hit")
        command(ide, 11, struct.pack("<i", 0))
        state = Reader(reply(ide, 11))
        if state.take("I") != 1:
            fail("paused at the breakpoint, the state says not paused")
        state.take("I")
        state.take("Q")
        where, position = state.take("Q"), state.take("I")
        if (where, position) != (creation, 0):
            fail("paused at %x+%d, not at the breakpoint %x" % (where, position, creation))
        command(ide, 4)  # continue: the creation code goes on

        captured, lines = "", []
        deadline = time.monotonic() + LIMIT
        while "six times seven is 42" not in captured or not lines:
            if time.monotonic() > deadline:
                fail("no output line and capture: %r %r" % (lines, captured))
            paused, new_lines, text = status(ide, 7)
            lines += [line for line in new_lines if "six times seven is 42" in line[1]]
            captured += text
        if lines[0][0] != 1:
            fail("the message's line kind is %d" % lines[0][0])

        command(ide, 3)  # pause
        paused, _, _ = status(ide, 8)
        if paused != 1:
            fail("not paused after the pause command")
        command(ide, 11, struct.pack("<i", 8))  # the paused state with the globals
        state = Reader(reply(ide, 11))
        if state.take("I") != 1:
            fail("the paused state says not paused")
        command(ide, 4)  # continue
        paused, _, _ = status(ide, 9)
        if paused != 0:
            fail("still paused after continue")
        command(ide, 20)  # quit: the server goes once we have gone
        ide.close()
        deadline = time.monotonic() + LIMIT
        while True:
            try:
                probe = socket.create_connection(("127.0.0.1", port), timeout=1)
                probe.close()
            except OSError:
                break
            if time.monotonic() > deadline:
                fail("the port stays open after quit and disconnection")
            time.sleep(0.05)
        if game_process.poll() is not None:
            fail("the game ended early")
    except BaseException:
        game_process.kill()
        print(game_process.communicate()[0].decode("utf-8", "replace")[-3000:])
        raise
    game_process.kill()
    out = game_process.communicate()[0].decode("utf-8", "replace")
    for text in ("Debugger connected", "Got Debugger quit command", "Debugger disconnected", "Killing debug server"):
        if text not in out:
            fail("the runner did not print %r" % text)
    print("ok")


if __name__ == "__main__":
    main()
