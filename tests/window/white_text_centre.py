#!/usr/bin/env python3
"""Checks that the pure white pixels of a binary PPM (the title's text) are
centred on X, and reach both halves of the picture around Y: a picture drawn
for a larger window than the one shown is cropped and off centre.
   white_text_centre.py FILE.ppm X Y"""
import sys


def read_ppm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit("FAIL: not an 8-bit binary PPM")
    return int(fields[1]), int(fields[2]), data[pos + 1:]


def main():
    path, centre_x, centre_y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    width, height, pixels = read_ppm(path)
    xs, ys = [], []
    row = width * 3
    for y in range(height):
        line = pixels[y * row:(y + 1) * row]
        start = 0
        while True:
            at = line.find(b"\xff\xff\xff", start)
            if at < 0:
                break
            if at % 3 == 0:
                xs.append(at // 3)
                ys.append(y)
            start = at + 1
    if not xs:
        sys.exit("FAIL: no white text on the screen")
    mid_x = (min(xs) + max(xs)) / 2
    if abs(mid_x - centre_x) > 24:
        sys.exit(f"FAIL: the white text spans x {min(xs)}..{max(xs)}, centred at {mid_x}, not {centre_x}")
    if not (min(ys) < centre_y < max(ys)):
        sys.exit(f"FAIL: the white text spans y {min(ys)}..{max(ys)}, not around {centre_y}")
    print(f"white text x {min(xs)}..{max(xs)}, y {min(ys)}..{max(ys)}")


main()
