#!/usr/bin/env python3
"""A peer speaking the engine's packet framing and handshake, for the socket
tests. Usage: framed_peer.py MODE SIG1 SIG2 SIG3 SIG4 [PORT]

The four signatures are the answer's two and the confirmation's two. Every
mode prints "PORT <n>" when ready and then one line per thing it saw:
  server          a framed TCP server on 127.0.0.1: offer, answer check,
                  confirmation; then "joined" sends two packets in one write,
                  "split" one packet in two writes, "chunk" 5 bare bytes;
                  every packet from the client is printed "GOT <hex>"
  partial-offer   sends 10 bytes of the offer and nothing more
  client PORT     connects to PORT, answers the offer ("CONFIRMED" when the
                  confirmation is right), then sends as the server does
  udp             a UDP socket: every datagram printed "DGRAM <hex>"; a line
                  "send PORT HEX" sends a framed datagram to that port
  reliable PORT   a reliable-UDP peer of the socket on PORT: data packets are
                  printed "DATA <id> <hex>" and acknowledged at once; their
                  acknowledgements "ACKED <ids>"; repeats "REPEAT <id>"; a line
                  "send HEX" sends a reliable packet, "sendid ID HEX" one with
                  that id, "resend" the last one again, "bad" one with a
                  wrong checksum, "target PORT" sends to PORT from then on
Lines from standard input drive the modes ("joined", "split", "chunk", ...).
"""
import socket
import struct
import sys
import threading
import time
import zlib

OFFER = b"CV:Quarto-Connect\x00"
MAGIC = 0xDEADC0DE


def packet(payload):
    return struct.pack("<III", MAGIC, 12, len(payload)) + payload


def say(text):
    print(text, flush=True)


def read_exact(conn, n):
    """n bytes, or fewer when the connection ends first."""
    data = b""
    while len(data) < n:
        part = conn.recv(n - len(data))
        if not part:
            break
        data += part
    return data


def print_packets(conn):
    buffered = b""
    while True:
        part = conn.recv(65536)
        if not part:
            say("EOF")
            return
        buffered += part
        while len(buffered) >= 12:
            magic, header, n = struct.unpack("<III", buffered[:12])
            if magic != MAGIC or header != 12:
                say("BAD %s" % buffered.hex())
                buffered = b""
                break
            if len(buffered) < 12 + n:
                break
            say("GOT %s" % buffered[12:12 + n].hex())
            buffered = buffered[12 + n:]


def send_commands(conn):
    for line in sys.stdin:
        word = line.strip()
        if word == "joined":
            conn.sendall(packet(b"first") + packet(b"second"))
        elif word == "split":
            whole = packet(b"split-payload")
            conn.sendall(whole[:15])
            time.sleep(0.2)
            conn.sendall(whole[15:])
        elif word == "tinysplit":
            whole = packet(b"header-split")
            conn.sendall(whole[:5])
            time.sleep(0.2)
            conn.sendall(whole[5:])
        elif word == "chunk":
            conn.sendall(b"hello")
        elif word == "close":
            conn.close()
            return
        say("SENT %s" % word)


def serve(sigs):
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    say("PORT %d" % listener.getsockname()[1])
    conn, _ = listener.accept()
    conn.sendall(OFFER)
    answer = read_exact(conn, 16)
    if answer != struct.pack("<IIII", sigs[0], sigs[1], 16, 0):
        say("BADANSWER %s" % answer.hex())
        return
    conn.sendall(struct.pack("<III", sigs[2], sigs[3], 12))
    say("ANSWERED")
    threading.Thread(target=print_packets, args=(conn,), daemon=True).start()
    send_commands(conn)


def partial_offer():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    say("PORT %d" % listener.getsockname()[1])
    conn, _ = listener.accept()
    conn.sendall(OFFER[:10])
    sys.stdin.read()


def client(sigs, port):
    conn = socket.create_connection(("127.0.0.1", port))
    say("PORT %d" % port)
    offer = read_exact(conn, 18)
    if offer != OFFER:
        say("BADOFFER %s" % offer.hex())
        return
    conn.sendall(struct.pack("<IIII", sigs[0], sigs[1], 16, 0))
    confirmation = read_exact(conn, 12)
    say("CONFIRMED" if confirmation == struct.pack("<III", sigs[2], sigs[3], 12) else "BADCONFIRM")
    threading.Thread(target=print_packets, args=(conn,), daemon=True).start()
    send_commands(conn)


def udp():
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", 0))
    say("PORT %d" % sock.getsockname()[1])

    def receive():
        while True:
            data, _ = sock.recvfrom(65536)
            say("DGRAM %s" % data.hex())

    threading.Thread(target=receive, daemon=True).start()
    for line in sys.stdin:
        words = line.split()
        if len(words) == 3 and words[0] == "send":
            sock.sendto(packet(bytes.fromhex(words[2])), ("127.0.0.1", int(words[1])))
            say("SENT")


def checksum(body):
    # The engine's sum is the complement of the usual CRC-32.
    return zlib.crc32(body) ^ 0xFFFFFFFF


def reliable(port):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", 0))
    say("PORT %d" % sock.getsockname()[1])
    state = {"number": 1000, "last": None, "target": ("127.0.0.1", port)}
    seen = set()

    def make(kind, number, body):
        rest = struct.pack("<II", kind, number) + body
        return struct.pack("<I", checksum(rest)) + rest

    def receive():
        while True:
            data, _ = sock.recvfrom(65536)
            if len(data) < 12 or struct.unpack("<I", data[:4])[0] != checksum(data[4:]):
                say("BADSUM")
                continue
            kind, number = struct.unpack("<II", data[4:12])
            if number in seen:
                say("REPEAT %d" % number)
                continue
            seen.add(number)
            if kind == 1:
                say("DATA %d %s" % (number, data[12:].hex()))
            elif kind == 2:
                ids = struct.unpack("<%dI" % ((len(data) - 12) // 4), data[12:])
                say("ACKED %s" % ",".join(str(i) for i in ids))
            # Everything new is acknowledged at once.
            state["number"] += 1
            sock.sendto(make(2, state["number"], struct.pack("<I", number)), state["target"])

    threading.Thread(target=receive, daemon=True).start()
    for line in sys.stdin:
        words = line.split()
        if words and words[0] == "send":
            state["number"] += 1
            state["last"] = make(1, state["number"], bytes.fromhex(words[1]))
            sock.sendto(state["last"], state["target"])
        elif len(words) == 3 and words[0] == "sendid":
            sock.sendto(make(1, int(words[1]), bytes.fromhex(words[2])), state["target"])
        elif words == ["resend"] and state["last"]:
            sock.sendto(state["last"], state["target"])
        elif len(words) == 2 and words[0] == "target":
            state["target"] = ("127.0.0.1", int(words[1]))
        elif words == ["bad"]:
            state["number"] += 1
            broken = bytearray(make(1, state["number"], b"broken"))
            broken[0] ^= 0xFF
            sock.sendto(bytes(broken), state["target"])
        say("DONE %s" % (words[0] if words else ""))


def main():
    mode = sys.argv[1]
    sigs = [int(x, 0) for x in sys.argv[2:6]]
    if mode == "server":
        serve(sigs)
    elif mode == "partial-offer":
        partial_offer()
    elif mode == "client":
        client(sigs, int(sys.argv[6]))
    elif mode == "udp":
        udp()
    elif mode == "reliable":
        reliable(int(sys.argv[6]))


if __name__ == "__main__":
    main()
