#!/usr/bin/env python3
"""Exit status 0 when the window's screenshot (an RGB PNG of 640 x 400)
shows the game's continue question: its red first line at text row 12 from
column 30. Reads only the rows it needs."""

import struct
import sys
import zlib

ROW_TOP, ROW_BOTTOM = 11 * 16, 12 * 16  # text row 12
LEFT, RIGHT = 29 * 8, 29 * 8 + 40 * 8   # columns 30 to 69
RED = b"\xff\x00\x00"


def rows_of(path, count):
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, header = 8, b"", None
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", data[pos + 8:pos + 8 + n])
        elif kind == b"IDAT":
            idat += data[pos + 8:pos + 8 + n]
        pos += 12 + n
    width, _, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 2 or interlace:
        sys.exit(f"{path}: not the window's RGB screenshot")
    raw, stride, prev = zlib.decompress(idat), width * 3, bytearray(width * 3)
    for y in range(count):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a, b = line[i - 3] if i >= 3 else 0, prev[i]
            c = prev[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        yield y, bytes(line)
        prev = line


red = 0
for y, line in rows_of(sys.argv[1], ROW_BOTTOM):
    if y >= ROW_TOP:
        red += sum(line[x * 3:x * 3 + 3] == RED for x in range(LEFT, RIGHT))
sys.exit(0 if red > 100 else 1)
