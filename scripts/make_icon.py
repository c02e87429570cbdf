#!/usr/bin/env python3
"""Draws the program icon: one 96 x 96 image, 8 bits per pixel, written as an .ico file."""
import math
import struct
import sys

SIZE = 96
# Palette index -> (r, g, b); index 0 is the transparent background.
PALETTE = [(0, 0, 0), (255, 255, 255), (30, 60, 140), (170, 180, 200), (220, 90, 30), (60, 60, 60)]
TRANSPARENT, WHITE, BLUE, GREY, ORANGE, DARK = range(6)


def draw():
    px = [[TRANSPARENT] * SIZE for _ in range(SIZE)]

    def rect(x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(SIZE, y1)):
            for x in range(max(0, x0), min(SIZE, x1)):
                px[y][x] = c

    # The form sheet with an outline, a title bar and field lines.
    rect(14, 10, 72, 90, DARK)
    rect(16, 12, 70, 88, WHITE)
    rect(16, 12, 70, 24, BLUE)
    for y in (34, 44, 54, 64, 74):
        rect(22, y, 64, y + 3, GREY)
    # Radio waves leaving the top right corner of the sheet.
    cx, cy = 70, 30
    for radius in (10, 18, 26):
        for a in range(-70, 20):
            t = math.radians(a)
            for w in (0, 0.7, 1.4, 2.1):
                x = int(round(cx + (radius + w) * math.cos(t)))
                y = int(round(cy + (radius + w) * math.sin(t)))
                if 0 <= x < SIZE and 0 <= y < SIZE and x > 72:
                    px[y][x] = ORANGE
    rect(72, 27, 78, 33, ORANGE)
    return px


def write_ico(path, px):
    row_xor = SIZE  # 96 bytes per row, already a multiple of 4
    row_and = ((SIZE + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 8, 0,
                         row_xor * SIZE + row_and * SIZE, 0, 0, 256, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    palette += b"\0\0\0\0" * (256 - len(PALETTE))
    xor = b"".join(bytes(px[y]) for y in reversed(range(SIZE)))
    mask = bytearray()
    for y in reversed(range(SIZE)):
        bits = bytearray(row_and)
        for x in range(SIZE):
            if px[y][x] == TRANSPARENT:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    image = header + palette + xor + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 8, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(directory + entry + image)


if __name__ == "__main__":
    write_ico(sys.argv[1] if len(sys.argv) > 1 else "resources/pallimor.ico", draw())
