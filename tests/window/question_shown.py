#!/usr/bin/env python3
"""Exit status 0 when the window's screenshot (an RGB PNG of 640 x 400)
shows the game's continue question: its red first line at text row 12 from
column 30 and its white second line at row 14, over the view the game has
dimmed. In play, the wireframe view's walls are the same red and may run
along row 12; dimmed, no wall is that red. Reads only the rows it needs."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from png_rows import png_rows  # noqa: E402

QUESTION = 11 * 16, 12 * 16               # text row 12
KEYS = 13 * 16, 14 * 16                   # text row 14
VIEW_BOTTOM = 18 * 16                     # the view's last text row
LEFT, RIGHT = 29 * 8, 29 * 8 + 40 * 8     # columns 30 to 69
RED, WHITE = b"\xff\x00\x00", b"\xff\xff\xff"


def rows_of(path, count):
    try:
        width, bpp, rows = png_rows(path, count)
    except ValueError as error:
        sys.exit(str(error))
    if width != 640 or bpp != 3:
        sys.exit(f"{path}: not the window's RGB screenshot")
    return enumerate(rows)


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
