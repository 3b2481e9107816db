#!/usr/bin/env python3
"""Reads the SEQN chunk of a data file on its own and checks what it finds
against the writer's dump of the same file: every track (offset, type text,
type, name, sub type, traits, apply-once), every keyframe head (frame, length,
stretch, disabled, key count), each track's end and each record's end.

usage: seqn_read.py FILE.win DUMP.txt
"""
import struct
import sys

TYPES = {"GraphicTrack": 1, "AudioTrack": 2, "RealTrack": 3, "ColourTrack": 4, "BoolTrack": 5,
         "StringTrack": 6, "SequenceTrack": 7, "ClipMaskTrack": 8, "ClipMask_Mask": 9,
         "ClipMask_Subject": 10, "GroupTrack": 11, "SpriteFramesTrack": 13, "InstanceTrack": 14}
# Bytes of a key after its channel word, by track type (real and colour keys
# may carry an embedded curve after these).
KEY_BYTES = {1: 4, 2: 12, 3: 12, 4: 12, 5: 4, 6: 4, 7: 4, 13: 4, 14: 4}
NO_KEYFRAMES = {8, 9, 10, 11}


class Reader:
    def __init__(self, data, at):
        self.data, self.at = data, at

    def u32(self):
        v = struct.unpack_from("<I", self.data, self.at)[0]
        self.at += 4
        return v

    def i32(self):
        v = struct.unpack_from("<i", self.data, self.at)[0]
        self.at += 4
        return v

    def f32(self):
        v = struct.unpack_from("<f", self.data, self.at)[0]
        self.at += 4
        return v

    def text(self):
        offset = self.u32()
        if offset == 0:
            return None
        end = self.data.index(b"\0", offset)
        return self.data[offset:end].decode("utf-8")

    def align(self):
        self.at = (self.at + 3) & ~3


def number(v):
    return ("%.9g" % v) if v != int(v) else str(int(v))


def quoted(t):
    return '"%s"' % t if t is not None else "(none)"


def curve(r):
    r.u32()
    for _ in range(r.u32()):
        r.text(), r.i32(), r.i32()
        points = r.u32()
        r.at += 24 * points


def keyframes(r, out, kind):
    for _ in range(r.u32()):
        frame, length, stretch, disabled, count = r.f32(), r.f32(), r.i32(), r.i32(), r.u32()
        out.append("at %s length %s stretch %d disabled %d keys %d" % (number(frame), number(length), stretch,
                                                                       disabled, count))
        for _ in range(count):
            r.i32()
            if kind == "messages":
                for _ in range(r.u32()):
                    r.text()
            elif kind == "moments":
                r.u32(), r.text()
            else:
                if kind in (3, 4):
                    r.u32()
                    embedded = r.i32()
                    r.i32()
                    if embedded:
                        curve(r)
                else:
                    r.at += KEY_BYTES.get(kind, 0)


def track(r, out):
    start = r.at
    type_text, name = r.text(), r.text()
    kind = TYPES.get(type_text[2:] if type_text and len(type_text) > 2 else "", 0)
    sub_type, traits, apply_once = r.i32(), r.i32(), r.i32()
    out.append('track @%d %s type %d name %s sub_type %d traits %d apply_once %d' %
               (start, quoted(type_text), kind, quoted(name), sub_type, traits, apply_once))
    tags, resources, tracks = r.u32(), r.u32(), r.u32()
    for _ in range(tags):
        if r.i32() == 0:
            r.i32()
    for _ in range(resources):
        if r.text() == "CVAnimCurve":
            curve(r)
    for _ in range(tracks):
        track(r, out)
    if kind not in NO_KEYFRAMES:
        r.align()
        if kind in (3, 4):
            r.i32()
        keyframes(r, out, kind)
    out.append("end @%d" % r.at)


def read(data):
    at = 8
    while at + 8 <= len(data):
        tag, length = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        if tag == b"SEQN":
            break
        at += 8 + length
    else:
        sys.exit("no SEQN chunk")
    r = Reader(data, at + 12)
    offsets = [r.u32() for _ in range(r.u32())]
    out = []
    for offset in offsets:
        if offset == 0:
            continue
        r = Reader(data, offset)
        name = r.text()
        out.append('sequence @%d "%s"' % (offset, name))
        r.at += 28
        keyframes(r, out, "messages")
        for _ in range(r.u32()):
            track(r, out)
        for _ in range(r.u32()):
            r.i32(), r.text()
        keyframes(r, out, "moments")
        out.append("record ends @%d" % r.at)
    return out


def from_dump(text):
    lines, inside = [], False
    for line in text.splitlines():
        if not line.startswith(" "):
            inside = line.startswith("SEQN @")
            continue
        s = line.strip()
        if not inside:
            continue
        if s.startswith("sequence @"):
            lines.append(" ".join(s.split()[:3]))
        elif s.startswith(("track @", "end @", "record ends @")):
            lines.append(s)
        elif s.startswith("at "):
            lines.append(s.split(":")[0])
    return lines


def main():
    with open(sys.argv[1], "rb") as f:
        found = read(f.read())
    with open(sys.argv[2], encoding="utf-8") as f:
        dumped = from_dump(f.read())
    if found != dumped or not found:
        for a, b in zip(found + [""] * len(dumped), dumped + [""] * len(found)):
            print(("   " if a == b else "!! ") + a + "  |  " + b)
        sys.exit(1)
    print("%d lines agree" % len(found))


main()
