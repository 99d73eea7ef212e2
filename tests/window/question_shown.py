#!/usr/bin/env python3
"""Exit status 0 when the window's screenshot (an RGB PNG of 640 x 400)
shows the game's continue question: its red first line at text row 12 from
column 30 and its white second line at row 14, over the view the game has
dimmed. In play, the wireframe view's walls are the same red and may run
along row 12; dimmed, no wall is that red. Reads only the rows it needs."""

import struct
import sys
import zlib

QUESTION = 11 * 16, 12 * 16               # text row 12
KEYS = 13 * 16, 14 * 16                   # text row 14
VIEW_BOTTOM = 18 * 16                     # the view's last text row
LEFT, RIGHT = 29 * 8, 29 * 8 + 40 * 8     # columns 30 to 69
RED, WHITE = b"\xff\x00\x00", b"\xff\xff\xff"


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


def count(line, colour, left=0, right=640):
    return sum(line[x * 3:x * 3 + 3] == colour for x in range(left, right))


question = keys = red_elsewhere = 0
for y, line in rows_of(sys.argv[1], VIEW_BOTTOM):
    if QUESTION[0] <= y < QUESTION[1]:
        question += count(line, RED, LEFT, RIGHT)
        continue
    red_elsewhere += count(line, RED)
    if KEYS[0] <= y < KEYS[1]:
        keys += count(line, WHITE, LEFT, RIGHT)
sys.exit(0 if question > 100 and keys > 100 and red_elsewhere == 0 else 1)
