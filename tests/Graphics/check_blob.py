#!/usr/bin/env python3
"""Reads the build's embedded-image blob on its own: 18 records of size and
offset, images from offset 256 on 128-byte boundaries, "RAW " 64 x 64
32-bit pictures 0-14 that are white with some alpha, entries 15 and 17
empty, and a PNG at 16 that the image tests' reader decodes (every chunk's
CRC checked) to a white 64 x 64 picture. Usage: check_blob.py BLOB READER."""
import importlib.util
import os
import struct
import sys
import tempfile


def main(blob_path, reader):
    blob = open(blob_path, "rb").read()
    count = struct.unpack_from("<I", blob)[0]
    assert count == 18, count
    records = [struct.unpack_from("<II", blob, 4 + 8 * i) for i in range(count)]
    end = 256
    for i, (size, offset) in enumerate(records):
        assert offset % 128 == 0 and offset >= end and offset + size <= len(blob), (i, size, offset)
        end = offset + size
        data = blob[offset:offset + size]
        if i in (15, 17):
            assert size == 0, (i, size)
        elif i == 16:
            found = importlib.util.spec_from_file_location("check_png", reader)
            png = importlib.util.module_from_spec(found)
            found.loader.exec_module(png)
            with tempfile.NamedTemporaryFile(suffix=".png", delete=False) as f:
                f.write(data)
            try:
                width, height, depth, kind, pixels = png.decode(f.name)
            finally:
                os.unlink(f.name)
            assert (width, height, depth, kind) == (64, 64, 8, 6)
            assert all(pixels[j] == 255 for j in range(len(pixels)) if j % 4 != 3)
        else:
            magic, width, height, fmt = struct.unpack_from("<4sIII", data)
            assert (magic, width, height) == (b"RAW ", 64, 64) and fmt != 1, (i, magic, width, height, fmt)
            pixels = data[16:]
            assert len(pixels) == 64 * 64 * 4
            assert all(pixels[j] == 255 for j in range(len(pixels)) if j % 4 != 3), i
            assert any(pixels[j] for j in range(3, len(pixels), 4)), i
    print("blob ok")


main(sys.argv[1], sys.argv[2])
