#!/usr/bin/env python3
"""Checks a debug shot (frame-2.png of the debug shots' run) on its own,
without the runner's PNG reader: the gizmos' shapes in red (the rectangle
filled, the circle an outline, the triangle half over the background), the
centred gizmo text in green standing on its point, the walls' lines in
white beside their boxes and the GUI block in white at the top-left.

    check_debug_shot.py SHOT.png      prints "ok" or the problems, one a line
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, idat, width, height, depth, kind = 8, b"", 0, 0, 0, 0
    while at < len(data):
        length, tag = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if tag == b"IHDR":
            width, height, depth, kind = struct.unpack(">IIBB", body[:10])
        elif tag == b"IDAT":
            idat += body
        at += 12 + length
    if depth != 8 or kind not in (2, 6):
        raise ValueError("only 8-bit RGB or RGBA")
    channels = 3 if kind == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind_of_filter, row = line[0], bytearray(line[1:])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind_of_filter == 1:
                row[i] = (row[i] + left) & 255
            elif kind_of_filter == 2:
                row[i] = (row[i] + up) & 255
            elif kind_of_filter == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind_of_filter == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(row)
        previous = row
    return width, height, lambda x, y: tuple(rows[y][x * channels:x * channels + 3])


def main():
    width, height, pixel = read_png(sys.argv[1])
    problems = []

    def expect(what, ok):
        if not ok:
            problems.append(what)

    def any_in(x0, y0, x1, y1, colour):
        return any(pixel(x, y) == colour for y in range(y0, y1) for x in range(x0, x1))

    red, green, white = (255, 0, 0), (0, 255, 0), (255, 255, 255)
    background = pixel(230, 130)
    expect("the window is 240 x 135", (width, height) == (240, 135))
    expect("the filled rectangle is red", all(pixel(x, y) == red for y in (97, 110, 123) for x in (112, 125, 138)))
    expect("the circle is an outline", pixel(90, 110) == background and any_in(86, 96, 95, 101, red))
    half = tuple((a + b) / 2 for a, b in zip(red, background))
    inside = pixel(175, 120)
    expect("the triangle is red at half alpha over %s: %s" % (background, inside),
           all(abs(a - b) <= 1 for a, b in zip(inside, half)))
    expect("the line is red", any_in(30, 106, 41, 116, red))
    expect("the gizmo text is green, centred on 200 and standing on 90",
           any_in(180, 75, 200, 90, green) and any_in(201, 75, 220, 90, green)
           and not any_in(221, 60, 240, 100, green) and not any_in(150, 90, 240, 100, green))
    expect("the walls' lines are white right of their boxes",
           any_in(41, 30, 80, 45, white) and any_in(171, 50, 210, 65, white))
    expect("the GUI block is white at the top-left", any_in(2, 10, 40, 30, white))
    print("\n".join(problems) if problems else "ok")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
