#!/usr/bin/env python3
"""An IDE of our own for the debugger link, against a bytecode game started
with -debuggerlink 127.0.0.1:PORT -debuggerwait, in a window (the frame loop runs
only with one, so the test needs a display). It hears the announcement,
handshakes, reads the game information (code, scripts, the room's creation
code and its instance's, the time line's moments), sets a breakpoint on the
room's creation code (the game then starts and stops there), reads a watch
of a string, steps over, into, over and out through the source lines the
debug-information file (read here from its bytes) gives, reads a watch of a
global, clears the breakpoint, continues, pauses, reads the status until the
game's show_debug_message line and captured text are there, reads the paused
state, continues, quits, disconnects, and checks that the port closes. The
packet layouts are written here from the protocol, not from the runner's code.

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


def read_game_information(info):
    """Objects, scripts, functions, rooms and time lines after the code table."""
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
    scripts = {}
    for _ in range(info.take("I")):
        code = info.take("I")
        where = entry = None
        if code != 0xFFFFFFFF:
            where, entry = info.take("Q"), info.take("Q")
        scripts[info.text()] = (code, where, entry)
    if info.take("I") != 0x46554E43:
        fail("no function table")
    for _ in range(info.take("I")):
        info.text()
    for _ in range(info.take("I")):
        info.take("i")
        info.text()
    if info.take("I") != 0x43434F44:
        fail("no room table")
    rooms = []
    for _ in range(info.take("I")):
        name = info.text()
        code = info.take("I")
        where = info.take("Q") if code != 0xFFFFFFFF else None
        instances = []
        for _ in range(info.take("I")):
            instances.append((info.take("I"), info.take("Q"), info.text(), info.take("I")))
        rooms.append((name, code, where, instances))
    if info.take("I") != 0x544D4C4E:
        fail("no time-line table")
    timelines = []
    for _ in range(info.take("I")):
        name = info.text()
        timelines.append((name, [(info.take("I"), info.take("I"), info.take("Q")) for _ in range(info.take("I"))]))
    if info.at != len(info.data):
        fail("%d bytes after the time lines" % (len(info.data) - info.at))
    return scripts, rooms, timelines


def read_debug_file(path):
    """The DBGI records of the debug-information file: per code index its
    source text and its {bytecode offset, line} pairs; INST's names."""
    data = open(path, "rb").read()
    if data[:4] != b"FORM" or struct.unpack_from("<I", data, 4)[0] != len(data) - 8:
        fail("the debug file is no container")
    chunks, at = {}, 8
    while at + 8 <= len(data):
        tag, length = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        chunks[tag] = at + 8
        at += 8 + length

    def text(offset):
        return data[offset:data.index(b"\0", offset)].decode("utf-8") if offset else None

    records = []
    base = chunks[b"DBGI"]
    for i in range(struct.unpack_from("<I", data, base)[0]):
        record = struct.unpack_from("<I", data, base + 4 + 4 * i)[0]
        source, count = struct.unpack_from("<II", data, record)
        pairs = [struct.unpack_from("<II", data, record + 8 + 8 * k) for k in range(count)]
        records.append((text(source), pairs))
    base = chunks[b"INST"]
    names = [text(struct.unpack_from("<I", data, base + 4 + 4 * k)[0])
             for k in range(struct.unpack_from("<I", data, base)[0])]
    return records, names


def code_block(words, strings=(), string_uses=(), variables=()):
    """A watch's code block: name, the bytecode words, variable groups
    (name, [(kind, offset)]), no function groups, the strings and their uses."""
    def text(s):
        b = s.encode() + b"\0"
        return struct.pack("<I", len(b)) + b
    out = text("watch") + struct.pack("<I", 4 * len(words)) + b"".join(struct.pack("<I", w) for w in words)
    out += struct.pack("<I", len(variables))
    for name, sites in variables:
        out += text(name) + struct.pack("<I", len(sites))
        for kind, offset in sites:
            out += struct.pack("<iI", kind, offset)
    out += struct.pack("<I", 0) + struct.pack("<I", len(strings)) + b"".join(text(s) for s in strings)
    return out + struct.pack("<I", len(string_uses)) + b"".join(struct.pack("<I", o) for o in string_uses)


def watch(sock, block):
    command(sock, 10, struct.pack("<II", 1, 77) + block)
    r = Reader(reply(sock, 10))
    if (r.take("I"), r.take("I")) != (1, 77):
        fail("the watch reply's count and id")
    kind = r.take("I") & 0x0FFFFFFF
    if kind == 0:
        return r.take("d")
    if kind == 1:
        return r.text()
    fail("a watch value of kind %d" % kind)


def paused_at(sock):
    """Waits for the game to stop; the current frame's code and position."""
    deadline = time.monotonic() + LIMIT
    while status(sock, 5)[0] != 1:
        if time.monotonic() > deadline:
            fail("the game did not stop")
    command(sock, 11, struct.pack("<i", 0))
    state = Reader(reply(sock, 11))
    if state.take("I") != 1:
        fail("stopped, the paused state says not paused")
    state.take("I")
    state.take("Q")
    return state.take("Q"), state.take("I")


def line_at(pairs, position):
    """The line of a position: the last pair at or before it."""
    lines = [line for offset, line in pairs if offset <= position]
    return lines[-1] if lines else -1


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
        code_index = {}
        for _ in range(info.take("I")):
            index = info.take("I")
            code_index[info.text()] = index
        if "rmFirst_Create" not in code_index:
            fail("code names %r" % code_index)
        scripts, rooms, timelines = read_game_information(info)
        records, instance_names = read_debug_file(game[:game.rfind(".")] + ".qzdebug")
        room_name, creation_index, creation, room_instances = rooms[0]
        if room_name != "rmFirst" or creation_index != code_index["rmFirst_Create"] or creation is None:
            fail("the room's creation code %r" % (rooms[0],))
        if [(c, n, i) for c, _, n, i in room_instances] != [(2, instance_names[0], 100001)]:
            fail("the room's instance creation codes %r (debug names %r)" % (room_instances, instance_names))
        if [(n, [(step, code) for step, code, _ in m]) for n, m in timelines] != [("tlOne", [(5, 3)])]:
            fail("the time lines %r" % (timelines,))
        if room_instances[0][1] != creation or timelines[0][1][0][2] != creation:
            fail("codes of one file share one bytecode block")
        twice_index, twice_block, twice_entry = scripts["scrTwice"]
        room_lines, twice_lines = records[creation_index][1], records[twice_index][1]
        if twice_block != creation or twice_entry - twice_block != twice_lines[0][0]:
            fail("scrTwice at %r, its lines %r" % (scripts["scrTwice"], twice_lines))

        # A breakpoint on the room's creation code: the game starts and stops there.
        command(ide, 9, struct.pack("<IQII", 1, creation, 1, 0))
        where, position = paused_at(ide)
        if (where, position) != (creation, 0):
            fail("paused at %x+%d, not at the breakpoint %x" % (where, position, creation))
        # push.s "watched" (made a push of the block's string 0), conv.s.v, ret.v
        text = watch(ide, code_block([0xC0060000, 0, 0x07560000, 0x9C050000], ["watched"], [4]))
        if text != "watched":
            fail("the string watch answers %r" % text)

        def step(kind, what):
            command(ide, 6, struct.pack("<I", kind))
            where, position = paused_at(ide)
            if where != creation:
                fail("%s: stopped in code at %x" % (what, where))
            return position

        # Over line 1: the start of line 2, with line 1 done.
        position = step(1, "step over")
        if position != room_lines[1][0] or line_at(room_lines, position) != 2:
            fail("step over stopped at %d, line 2 starts at %d" % (position, room_lines[1][0]))
        # push.v global.factor (its name patched in), ret.v
        factor = watch(ide, code_block([0xC005FFFB, 0xA0000000, 0x9C050000], variables=[("factor", [(0, 0)])]))
        if factor != 7:
            fail("the global watch answers %r" % factor)
        # Into the call on line 2: scrTwice's first line.
        position = step(0, "step into")
        if position != twice_entry - twice_block or line_at(twice_lines, position) != 2:
            fail("step into stopped at %d, scrTwice starts at %d" % (position, twice_entry - twice_block))
        position = step(1, "step over in the script")
        if position != twice_lines[1][0]:
            fail("step over in scrTwice stopped at %d, its line 3 starts at %d" % (position, twice_lines[1][0]))
        # Out: back in the room's code, after the call on line 2.
        position = step(2, "step out")
        if line_at(room_lines, position) != 2 or position <= room_lines[1][0] or position >= room_lines[2][0]:
            fail("step out stopped at %d, not after the call on line 2 %r" % (position, room_lines))
        command(ide, 9, struct.pack("<IQII", 1, creation, 0, 0))  # the breakpoint goes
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
