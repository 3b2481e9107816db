#!/usr/bin/env python3
"""Counts the pixels of given colours in a PNG decoded by the image tests'
own reader (tests/Images/check_png.py). Usage: count_colours.py READER PNG
RRGGBBAA... Prints one line per colour: "RRGGBBAA count left top right
bottom" (the box inclusive; "-1 -1 -1 -1" when no pixel has it)."""
import importlib.util
import sys


def main(reader, path, colours):
    found = importlib.util.spec_from_file_location("check_png", reader)
    check_png = importlib.util.module_from_spec(found)
    found.loader.exec_module(check_png)
    width, height, _, _, pixels = check_png.decode(path)
    for colour in colours:
        want = bytes.fromhex(colour)
        count, box = 0, [width, height, -1, -1]
        for y in range(height):
            row = pixels[y * width * 4:(y + 1) * width * 4]
            for x in range(width):
                if row[x * 4:x * 4 + 4] == want:
                    count += 1
                    box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
        if count == 0:
            box = [-1, -1, -1, -1]
        print(colour, count, *box)


main(sys.argv[1], sys.argv[2], sys.argv[3:])
