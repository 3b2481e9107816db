#!/usr/bin/env python3
"""Reads an 8-bit RGBA PNG without libpng: checks the signature and every
chunk's CRC, inflates the image data, undoes the row filters and prints
"width height depth type" and the pixels as hexadecimal."""
import struct
import sys
import zlib


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def decode(path):
    """(width, height, depth, colour type, RGBA bytes) of the file."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("not a PNG signature")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, tag = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        crc = struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0]
        if zlib.crc32(tag + body) & 0xFFFFFFFF != crc:
            sys.exit("bad CRC in " + tag.decode())
        if tag == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif tag == b"IDAT":
            idat += body
        elif tag == b"IEND":
            break
        at += 12 + length
    width, height, depth, kind = header[:4]
    if depth != 8 or kind != 6:
        sys.exit("not 8-bit RGBA")
    raw = zlib.decompress(idat)
    stride, out, previous = width * 4, bytearray(), bytearray(width * 4)
    for y in range(height):
        filt = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            if filt == 0:
                continue
            a = row[i - 4] if i >= 4 else 0
            b = previous[i]
            if filt == 1:
                row[i] = (row[i] + a) & 0xFF
            elif filt == 2:
                row[i] = (row[i] + b) & 0xFF
            elif filt == 3:
                row[i] = (row[i] + (a + b) // 2) & 0xFF
            else:
                row[i] = (row[i] + paeth(a, b, previous[i - 4] if i >= 4 else 0)) & 0xFF
        out += row
        previous = row
    return width, height, depth, kind, bytes(out)


def main(path):
    width, height, depth, kind, pixels = decode(path)
    print(width, height, depth, kind, pixels.hex())


if __name__ == "__main__":
    main(sys.argv[1])
